// The checks of what a user types into the profiles window: a table of
// inputs and the messages they give.
#include <gtest/gtest.h>

#include "profiles/FieldCheck.h"

namespace nimbrel::test {
namespace {

// Each row pairs a kind of field and the typed text with the exact message expected, or with none.
TEST(FieldCheck, EachKindOfFieldSaysWhatIsWrongAndWhatItWants) {
    struct Case {
        FieldKind kind;
        const char* typed;
        const char* message;  // nullptr: good
    };
    // Every message starts with the label passed in, here "Name". Address takes four dotted
    // numbers from 0 to 255, or a host name, with a trailing dot allowed but no leading hyphen,
    // empty label or blank; three or five parts are refused. Port and Number refuse out-of-range
    // text rather than wrapping it: 70000 must not become 70000 - 65536 = 4464, and 2147483648 is
    // one past the largest 32-bit int. A MAC may use colons, dashes or no separators, but needs
    // two hex digits per byte; empty text is accepted.
    const Case cases[] = {
        {FieldKind::Name, "Living room", nullptr},
        {FieldKind::Name, "", "Name: give the profile a name."},
        {FieldKind::Name, "   ", "Name: give the profile a name."},

        {FieldKind::Address, "127.0.0.1", nullptr},
        {FieldKind::Address, "0.0.0.0", nullptr},
        {FieldKind::Address, "255.255.255.255", nullptr},
        {FieldKind::Address, "toppy", nullptr},
        {FieldKind::Address, "toppy.local.", nullptr},
        {FieldKind::Address, "my-box.example.org", nullptr},
        {FieldKind::Address, "", "Name: type an IPv4 address or a host name."},
        {FieldKind::Address, "999.1.2.3",
         "Name: \"999.1.2.3\" is not an IPv4 address (like 192.168.1.20) or a host name."},
        {FieldKind::Address, "1.2.3",
         "Name: \"1.2.3\" is not an IPv4 address (like 192.168.1.20) or a host name."},
        {FieldKind::Address, "1.2.3.4.5",
         "Name: \"1.2.3.4.5\" is not an IPv4 address (like 192.168.1.20) or a host name."},
        {FieldKind::Address, "anything goes",
         "Name: \"anything goes\" is not an IPv4 address (like 192.168.1.20) or a host name."},
        {FieldKind::Address, "-box",
         "Name: \"-box\" is not an IPv4 address (like 192.168.1.20) or a host name."},
        {FieldKind::Address, "box..local",
         "Name: \"box..local\" is not an IPv4 address (like 192.168.1.20) or a host name."},

        {FieldKind::Port, "1", nullptr},
        {FieldKind::Port, "1413", nullptr},
        {FieldKind::Port, "65535", nullptr},
        {FieldKind::Port, "0", "Name: a port is a number from 1 to 65535."},
        {FieldKind::Port, "65536", "Name: a port is a number from 1 to 65535."},
        {FieldKind::Port, "70000", "Name: a port is a number from 1 to 65535."},  // no wrap
        {FieldKind::Port, "-1", "Name: a port is a number from 1 to 65535."},
        {FieldKind::Port, "abc", "Name: a port is a number from 1 to 65535."},
        {FieldKind::Port, "14 13", "Name: a port is a number from 1 to 65535."},
        {FieldKind::Port, "", "Name: a port is a number from 1 to 65535."},
        {FieldKind::Port, "99999999999999", "Name: a port is a number from 1 to 65535."},

        {FieldKind::Number, "0", nullptr},
        {FieldKind::Number, "2147483647", nullptr},
        {FieldKind::Number, "2147483648", "Name: type a whole number (0 or more)."},
        {FieldKind::Number, "-3", "Name: type a whole number (0 or more)."},
        {FieldKind::Number, "soon", "Name: type a whole number (0 or more)."},
        {FieldKind::Number, "2.5", "Name: type a whole number (0 or more)."},

        {FieldKind::Mac, "00:11:22:AA:BB:CC", nullptr},
        {FieldKind::Mac, "001122aabbcc", nullptr},
        {FieldKind::Mac, "00-11-22-aa-bb-cc", nullptr},
        {FieldKind::Mac, "", nullptr},  // the zero address
        {FieldKind::Mac, "0:1:2:3:4:5",
         "Name: incorrect MAC format; use the form 00:11:22:AA:BB:CC."},
        {FieldKind::Mac, "00:11:22:aa:bb:GG",
         "Name: incorrect MAC format; use the form 00:11:22:AA:BB:CC."},
    };
    for (const Case& c : cases) {
        // The kind is printed as its number and the typed text in quotes, so a failing row can be
        // told apart even when its text is empty or only blanks.
        SCOPED_TRACE(testing::Message() << int(c.kind) << " \"" << c.typed << "\"");
        // An empty QString is the answer expected for good input; any other answer must match the
        // message word for word.
        EXPECT_EQ(fieldProblem(c.kind, QStringLiteral("Name"), QString::fromLatin1(c.typed)),
                  c.message ? QString::fromLatin1(c.message) : QString());
    }
}

}  // namespace
}  // namespace nimbrel::test
