// The passwords of a fleet: the file of "NAME PASSWORD" lines and the environment variables'
// names.
#include <gtest/gtest.h>

#include "fleet_command.h"

using namespace orv;
using namespace orv::cli;

namespace {

// Feeds password text to the parser against a small site of two units, one spelled with a capital
// and a hyphen, and checks the resulting map or the exact error.
std::vector<SiteUnit> site() {
    return parseSiteFile("Hall-1 tcp:127.0.0.1\nhall2 tcp:127.0.0.2\n").units;
}

TEST(FleetPasswords, FileLinesAreMatchedToTheSitesNames) {
    std::map<std::string, std::string> passwords;
    std::string error;
    // Covers comments, a blank line and a tab as separator. Names match in either case, but the
    // map's keys keep the site file's spelling.
    ASSERT_TRUE(
        parsePasswordFile("# front\n\nhall-1 ab1   # lower case is sent upper\n"
                          "HALL2\tXYZW\n",
                          site(), passwords, error))
        << error;
    EXPECT_EQ(passwords,
              (std::map<std::string, std::string>{{"Hall-1", "AB1"}, {"hall2", "XYZW"}}));
    // The name is put in upper case and its hyphen becomes an underscore.
    EXPECT_EQ(fleetPasswordVariable("Hall-1"), "ORVANTA_PASSWORD_HALL_1");
}

TEST(FleetPasswords, BadLinesAreRefusedWithTheirNumber) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"hall2 AB\nhall3 AB\n", "line 2: no unit \"hall3\" in the site file"},
        {"hall2 AB\nHALL2 CD\n", "line 2: \"HALL2\" is given twice"},
        {"hall2\n", "line 1: a line is NAME PASSWORD"},
        {"hall2 AB CD\n", "line 1: a line is NAME PASSWORD"},
        {"\nhall2 ABCDE\n", "line 2: a password has 1 to 4 characters"},
    };
    for (const auto& c : cases) {
        std::map<std::string, std::string> passwords;
        std::string error;
        EXPECT_FALSE(parsePasswordFile(c.text, site(), passwords, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

}  // namespace
