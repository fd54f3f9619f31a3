/*
 * Checks where FindUdevRule finds the udev rule file among an etc and a usr/lib folder built under
 * a temporary directory, and that FtdiAccessHint names the rule it found or, if none exists, lists
 * both folders. Each parameterized case writes the rule into the folders its flags select, then
 * compares the returned path and the start and end of the hint text.
 */
#include "link/udev_rule.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

struct RuleCase {
    const char* name;
    bool inEtc;
    bool inUsrLib;
    // Relative to the case's root: "usr/lib" expects root/usr/lib/<rule name>.
    const char* found; // folder, or nullptr
};

class UdevRule : public testing::TestWithParam<RuleCase> {};

// A rule copied by hand into /etc/udev/rules.d counts as much as the
// package's, and takes precedence over it as udev gives it.
TEST_P(UdevRule, IsFoundWhereUdevReadsIt)
{
    const RuleCase& c = GetParam();
    // Each case gets its own folder named after it. The folder is cleared first so that files left
    // by an earlier run cannot make a no-rule case find one.
    const fs::path root = fs::path(testing::TempDir()) / ("mini_tarvel_udev_" + std::string(c.name));
    fs::remove_all(root);
    // The etc folder comes first in this list, and the Both case expects the etc copy to be found.
    const std::vector<fs::path> folders = {root / "etc", root / "usr/lib"};
    for (const fs::path& folder : folders)
        fs::create_directories(folder);
    if (c.inEtc)
        std::ofstream(folders[0] / kUdevRuleName) << "SUBSYSTEM==\"usb\"\n";
    if (c.inUsrLib)
        std::ofstream(folders[1] / kUdevRuleName) << "SUBSYSTEM==\"usb\"\n";

    const std::optional<fs::path> rule = FindUdevRule(folders);
    const Text hint = FtdiAccessHint(folders);
    EXPECT_TRUE(hint.ends_with(u"Добавьте пользователя в группу plugdev (sudo usermod -aG plugdev $USER), войдите в "
                               u"систему заново и переподключите КЦУ."))
        << ToUtf8(hint);
    if (c.found) {
        ASSERT_TRUE(rule);
        EXPECT_EQ(*rule, root / c.found / kUdevRuleName);
        EXPECT_TRUE(hint.starts_with(u"Доступ к мосту FTDI даёт правило udev " + FromUtf8(rule->string()) +
                                     u": пользователю за этим компьютером и группе plugdev. "))
            << ToUtf8(hint);
    } else {
        EXPECT_EQ(rule, std::nullopt);
        EXPECT_NE(hint.find(u"но его нет ни в одной из папок правил (" + FromUtf8(folders[0].string()) + u", " +
                            FromUtf8(folders[1].string()) + u"): установите пакет mini-tarvel"),
                  Text::npos)
            << ToUtf8(hint);
    }
}

// The name generator uses each case's name field, so test names end in /Package, /ByHand, /Both or
// /None.
INSTANTIATE_TEST_SUITE_P(Places, UdevRule,
                         testing::Values(RuleCase{"Package", false, true, "usr/lib"},
                                         RuleCase{"ByHand", true, false, "etc"}, RuleCase{"Both", true, true, "etc"},
                                         RuleCase{"None", false, false, nullptr}),
                         [](const testing::TestParamInfo<RuleCase>& param) { return param.param.name; });

} // namespace
