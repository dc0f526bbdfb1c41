/*
 * Turns configuration file keys into the captions the user saw on the wizard's pages, so that a
 * message can name settings in the user's own words. AnswerName looks up one key and strips its
 * caption; AnswerNames runs it over a list, drops repeated captions and joins the rest.
 */
#include "wizard/pages/AnswerNames.h"

#include "config/ConfigKey.h"
#include "resources/LanguageKeys.h"
#include "wizard/Texts.h"

#include <algorithm>
#include <utility>

std::string AnswerName(const std::string& fileKey) {
    const std::pair<int, const char*> names[] = {
        {CFG_SYSNAME, IDS_WIZ10_PARAMETRO_NOME_SISTEMA},
        {CFG_MAIL_HOST, IDS_WIZ10_PARAMETRO_NOME_SISTEMA},
        {CFG_LOCATION, IDS_WIZ10_PARAMETRO_UBICAZIONE},
        {CFG_PASSWORD, IDS_WIZ10_PARAMETRO_PASSWORD},
        {CFG_IP, IDS_WIZ10_PARAMETRO_INDIRIZZO_IP},
        {CFG_NETMASK, IDS_WIZ10_PARAMETRO_SUBNET_MASK},
        {CFG_GATEWAY, IDS_WIZ10_PARAMETRO_GATEWAY},
        {CFG_DNS1, IDS_WIZ10_PARAMETRO_DNS_PRIMARIO},
        {CFG_DNS2, IDS_WIZ10_PARAMETRO_DNS_SECONDARIO},
        {CFG_SPEED, IDS_WIZ6_7_LBL_VELOCITA},
        {CFG_DATABIT, IDS_WIZ6_7_LBL_BIT_DATI},
        {CFG_PARITY, IDS_WIZ6_7_LBL_PARITA},
        {CFG_STOPBIT, IDS_WIZ6_7_LBL_BIT_DI_STOP},
        {CFG_FLOW, IDS_WIZ6_7_LBL_HANDSHAKE},
        {CFG_MAIL_SERVER, IDS_WIZ10_PARAMETRO_MAIL_SERVER},
        {CFG_MAIL_TO, IDS_WIZ10_PARAMETRO_MAIL_DESTINATARIO},
        {CFG_MAIL_FROM, IDS_WIZ10_PARAMETRO_MAIL_MITTENTE},
    };
    for (const auto& [nKey, textKey] : names)
        if (fileKey == GetConfigKeyName(nKey)) {
            // The mnemonic and the outer spaces go first, so that the loop finds the colon at the
            // very end: "&Speed (bit/s): " becomes "Speed (bit/s)".
            QString name = LoadText(textKey).remove(QLatin1Char('&')).trimmed();
            while (name.endsWith(QLatin1Char(':')))
                name.chop(1);
            return name.trimmed().toStdString();
        }
    return fileKey;
}

std::string AnswerNames(const std::vector<std::string>& fileKeys) {
    std::vector<std::string> names;
    for (const std::string& key : fileKeys) {
        std::string name = AnswerName(key);
        // Compared by caption, not by key: the system name and the mail host share one, so both
        // keys together give a single entry, at the place of the first.
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    }
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}
