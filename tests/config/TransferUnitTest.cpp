// Transfer pieces that need no network: request paths, the console poster.
#include "app/SecretHold.h"
#include "config/ConsoleTransferPoster.h"
#ifndef _WIN32 // WinINet there
#include "config/CurlLibrary.h"
#endif
#include "config/Nodrix.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Paths go by exact model code, not by a range: 0x32 lies between 0x31 and 0x33 and still gets the
// /CGI/ paths, as do 0x00 and 0xFFFF.
TEST(Transfer, RequestPathsByModelCode) {
    for (uint16_t model : {0x31, 0x33, 0x34, 0x35}) {
        EXPECT_STREQ(GetDownloadPath(model), "/cgi-bin/returnfile.cgi?file=ConfigFile.txt");
        EXPECT_STREQ(GetUploadPath(model), "/cgi-bin/uploadfile.cgi?file=ConfigFile.txt");
    }
    for (uint16_t model : {0x00, 0x01, 0x30, 0x32, 0x36, 0xFFFF}) {
        EXPECT_STREQ(GetDownloadPath(model), "/CGI/mReturnFileCGI?file=ConfigFile.txt");
        EXPECT_STREQ(GetUploadPath(model), "/CGI/mUploadCGI?file=ConfigFile.txt");
    }
}

#ifndef _WIN32
// The client library is loaded by name; a file that is missing or is no
// libcurl is refused, saying why.
TEST(Transfer, ClientLibraryIsLoadedByName) {
    CURL_LIBRARY api{};
    std::string error;
    EXPECT_FALSE(LoadCurlLibraryFile("libipb-no-such-library.so.9", api, error));
    EXPECT_EQ(error, "libipb-no-such-library.so.9 cannot be loaded");
    // The C maths library loads without trouble but has no curl functions, so this reaches the
    // second refusal instead of the first.
    EXPECT_FALSE(LoadCurlLibraryFile("libm.so.6", api, error));
    EXPECT_EQ(error, "libm.so.6 is not libcurl 7.85 or later");
    // The text of the last refusal has to go first, because the success case below checks that the
    // loader leaves the string empty.
    error.clear();
    EXPECT_NE(LoadCurlLibrary(error), nullptr) << error;
    EXPECT_EQ(error, "");
}
#endif

TEST(Transfer, NewObjectStartsWithTheFactoryPassword) {
    CNodrix item;
    EXPECT_EQ(item.m_strUser, "");
    EXPECT_EQ(item.m_strPassword, "sv1"); // the settings file beside the executable
    EXPECT_EQ(item.GetError(), "");
    EXPECT_EQ(item.m_pDevice, nullptr);
}

TEST(Transfer, ProcessCannotBeDumpedWhileATransferObjectHoldsAPassword) {
    // The process must start out dumpable, or the last check would say nothing about the object
    // giving the state back.
    ASSERT_TRUE(IsProcessDumpable());
    {
        // The shared pointer is the only owner, so the closing brace destroys the object and ends
        // its hold on the process.
        auto item = std::make_shared<CNodrix>();
        item->m_strPassword = "typed by the user";
        EXPECT_FALSE(IsProcessDumpable());
    }
    EXPECT_TRUE(IsProcessDumpable());
}

TEST(Transfer, NothingIsQueuedForADeviceWithoutAddress) {
    auto poster = std::make_shared<CConsoleTransferPoster>();
    auto item = std::make_shared<CNodrix>();
    item->StartJob(std::make_unique<CTransferJob>(JOB_DOWNLOAD, poster)); // no record
    item->m_pDevice = std::make_shared<DEVICE_RECORD>();                  // address 0
    item->StartJob(std::make_unique<CTransferJob>(JOB_DOWNLOAD, poster));
    item->StartJob(nullptr);
    EXPECT_FALSE(item->IsQueued());
    // The queue length is asked of the class, not of this item, so an object left queued by
    // another test would show here too.
    EXPECT_EQ(CNodrix::GetQueueLength(), 0u);
    TRANSFER_DONE done;
    EXPECT_FALSE(poster->Wait(done, 50)) << "no completion without a transfer";
    int32_t result = -1;
    EXPECT_FALSE(RunTransfer(item, JOB_DOWNLOAD, result));
}

TEST(Transfer, ConsolePosterHandsCompletionsOverInOrder) {
    CConsoleTransferPoster poster;
    auto a = std::make_shared<CNodrix>();
    auto b = std::make_shared<CNodrix>();
    // Posting from a second thread makes Wait work across threads; the order is fixed because one
    // thread makes both posts.
    std::thread worker([&] {
        poster.Post(0, a);
        poster.Post(12017, b);
    });
    TRANSFER_DONE first, second;
    ASSERT_TRUE(poster.Wait(first, 5000));
    ASSERT_TRUE(poster.Wait(second, 5000));
    worker.join();
    EXPECT_EQ(first.nMessage, WM_TRANSFER_DONE);
    EXPECT_EQ(first.nResult, 0);
    EXPECT_EQ(first.pItem, a);
    EXPECT_EQ(second.nResult, 12017);
    EXPECT_EQ(second.pItem, b);
    // Two posts and two waits leave nothing over, and a wait of 0 reports that as false.
    EXPECT_FALSE(poster.Wait(first, 0));
}

} // namespace

namespace {

TEST(Transfer, UploadRefusalText) {
    EXPECT_EQ(MakeUploadRefusalText(""), "Configuration Upload error!\n\n");
    EXPECT_EQ(MakeUploadRefusalText("Invalid configuration file\r\n"),
              "Configuration Upload error!\n\nInvalid configuration file\r\n");
    // Only the body is cut, from 300 to 255 characters; the heading does not count towards the
    // limit.
    const std::string longBody(300, 'x');
    EXPECT_EQ(MakeUploadRefusalText(longBody),
              "Configuration Upload error!\n\n" + std::string(255, 'x'));
    // The length 8 is given (3 + 1 + 4) because a plain literal would end at the NUL; the refusal
    // text must stop there by itself.
    EXPECT_EQ(MakeUploadRefusalText(std::string("bad\0rest", 8)),
              "Configuration Upload error!\n\nbad");
}

} // namespace
