#pragma once
// Short-lived handle on the working copy of the device configuration,
// "Configuration.txt" in the user's private temporary folder. Made for one
// action (load, read or edit, save) and discarded: the file is the only state
// shared between stores. User-interface thread only.
#include "config/ConfigFile.h"
#include "config/ConfigKey.h"
#include "config/ConfigText.h"

#include <string>
#include <vector>

class CConfigStore {
public:
    // Fixes the path of the working copy; does not touch the disk.
    CConfigStore();
    // A store on another configuration file (a copy being edited); a rejected
    // file is kept as "ConfigurationError.txt" beside it.
    explicit CConfigStore(std::string path);
    virtual ~CConfigStore();

    CConfigStore(const CConfigStore&) = delete;
    CConfigStore& operator=(const CConfigStore&) = delete;

    // Reads the file at path into the text and the value map. False, with
    // text and map kept, when the file cannot be opened. A text without the
    // version header is set aside as "ConfigurationError.txt" and the default
    // configuration is written and read in its place.
    bool Load(const std::string& path);
    // As Load, but a text without the version header is left as it is (the
    // map then empty), for callers that refuse such a file themselves.
    bool LoadWithoutReplacing(const std::string& path);

    // The loaded value of a ConfigKey; "" when absent or key is outside 0..17.
    // Edits change the text only, so this keeps the values of the last Load.
    std::string GetValue(int key) const;

    // In-place edits of the text; values must not contain an apostrophe.
    // Applying the identity also switches a raw TCP buffer to DAP.
    void SetIdentity(const std::string& systemName, const std::string& location,
                     const std::string& password);
    // A gateway of "0.0.0.0" removes the default route; dns3 is never changed.
    void SetNetwork(const std::string& ip, const std::string& netmask, const std::string& gateway,
                    const std::string& dns1, const std::string& dns2);
    // Values already in file form ("9600", "8", "none", "1", "hardware").
    void SetSerial(const std::string& speed, const std::string& databits, const std::string& parity,
                   const std::string& stopbits, const std::string& flow);
    // The mail host is the system name of the last SetIdentity on this store,
    // blanks removed ("" without one).
    void SetMail(const std::string& from, const std::string& to, const std::string& server);

    // Writes the text back to the working copy. The old file is replaced only
    // once the new one is complete: false, and the old file intact, on failure.
    bool Save();

    // Moves the working copy to "ConfigurationError.txt" and writes the
    // 32-line default configuration in its place. The text is not changed.
    bool WriteDefault();

    const std::string& GetPath() const { return m_strPath; }
    // The text that is read and edited: the file up to its first NUL byte.
    const std::string& GetText() const { return m_strText; }
    // The bytes from that NUL byte on ("" without one): never read, never
    // edited, written back after the text as they came.
    const std::string& GetTail() const { return m_strTail; }
    // Whether every CR and LF of the loaded text stands in a CR LF pair; false
    // also without a version header.
    bool HasOnlyCrLfLineEnds() const { return m_bCrLfOnly; }
    // Whether an edit of key finds a line to change (found in the same pass
    // that finds every edited key's place).
    bool HasKeyLine(const std::string& key);

private:
    void Parse(bool bMayReplace);
    // m_offsets, found when empty.
    void FindEditKeys();
    void SetValue(const std::string& key, const std::string& value);
    void RemoveDefaultRoute();
    bool HasVersionHeader() const;

    std::string m_strPath;
    std::string m_strErrorPath;
    std::string m_strText;
    std::string m_strTail;
    // Where each edited key stands in the text; empty until the first edit
    // and after an edit that moved lines.
    std::vector<std::size_t> m_offsets;
    CConfigReadFile m_file;
    ConfigMap m_map;
    std::string m_strSystemName;
    bool m_bCrLfOnly = false;
};

// The user's private temporary folder, without a trailing separator; "" when
// none can be had.
std::string GetTempFolder();
// The working copy's full path; "" without a temporary folder.
std::string GetTempConfigPath();
// The file a rejected working copy is kept as.
std::string GetTempConfigErrorPath();

// Deletes the working copy; always true.
bool DeleteTempConfig();
// Whether the working copy exists.
bool RenameTempConfig();
