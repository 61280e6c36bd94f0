// The password bytes sent by the lock dialogs.
#include "ui/dialogs/password_text.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(PasswordText, FourBytesAtMostOneByteEach) {
    const struct {
        QString typed;
        std::string sent;
    } cases[] = {
        {"****", "****"},  // the unlock dialog's text when nothing was typed
        {"AB1", "AB1"},    // the command pads with zero bytes
        {"ABCDE", "ABCD"}, {QString::fromUtf8("密A"), "?A"}, {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(PasswordBytes(c.typed), c.sent) << c.typed.toStdString();
}
