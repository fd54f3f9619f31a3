/*
 * Finds the udev rule that gives the FTDI bridge to the user, and builds the Russian hint shown
 * after the bridge could not be opened for lack of permission. FindUdevRule checks the folders in
 * the order given. FtdiAccessHint either names the rule it found or lists every folder it
 * searched.
 */
#include "link/udev_rule.h"

namespace fs = std::filesystem;

std::vector<fs::path> UdevRuleFolders()
{
    return {"/etc/udev/rules.d", "/usr/local/lib/udev/rules.d", "/usr/lib/udev/rules.d", "/lib/udev/rules.d"};
}

std::optional<fs::path> FindUdevRule(const std::vector<fs::path>& folders)
{
    for (const fs::path& folder : folders) {
        std::error_code error;
        // A stat error counts as the rule being absent, so an unreadable folder is passed over.
        if (fs::is_regular_file(folder / kUdevRuleName, error))
            return folder / kUdevRuleName;
    }
    return std::nullopt;
}

Text FtdiAccessHint(const std::vector<fs::path>& folders)
{
    const Text join = u"Добавьте пользователя в группу plugdev (sudo usermod -aG plugdev $USER), войдите в систему "
                      u"заново и переподключите КЦУ.";
    if (const std::optional<fs::path> rule = FindUdevRule(folders))
        return u"Доступ к мосту FTDI даёт правило udev " + FromUtf8(rule->string()) +
               u": пользователю за этим компьютером и группе plugdev. " + join;
    Text searched;
    // Joins the folders with commas, for example "/etc/udev/rules.d, /lib/udev/rules.d".
    for (const fs::path& folder : folders)
        searched += (searched.empty() ? u"" : u", ") + FromUtf8(folder.string());
    return u"Доступ к мосту FTDI даёт правило udev " + FromUtf8(kUdevRuleName) +
           u", но его нет ни в одной из папок правил (" + searched +
           u"): установите пакет mini-tarvel или скопируйте правило из packaging/ в /etc/udev/rules.d. " + join;
}
