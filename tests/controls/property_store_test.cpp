/*
 * Tests PropertyStore. Write with a default leaves out or removes the key when the value equals
 * that default, and Write without one always stores it. Read returns the given default for a
 * missing key. Values of several types read back unchanged.
 */
#include <QFont>
#include <gtest/gtest.h>

#include "controls/property_store.h"

namespace controls {
namespace {

TEST(PropertyStore, AValueEqualToItsDefaultIsNotWritten) {
    PropertyStore store;
    store.Write(QStringLiteral("Enabled"), true, true);
    store.Write(QStringLiteral("Caption"), QStringLiteral("Simpan"), QStringLiteral("GlossButton"));
    store.Write(QStringLiteral("ForeColor"), Color(0), Color(0));
    store.Write(QStringLiteral("Style"), 7, 0);
    store.Write(QStringLiteral("Checked"), false);  // no write default: always written
    // Keys come back in the order they were written; Enabled and ForeColor equal their defaults
    // and are left out.
    EXPECT_EQ(store.Keys(), (QStringList{"Caption", "Style", "Checked"}));
}

TEST(PropertyStore, AMissingKeyReadsAsItsDefault) {
    PropertyStore store;
    EXPECT_EQ(store.Read(QStringLiteral("Style"), 3), 3);
    EXPECT_EQ(store.Read(QStringLiteral("ColorBright"), Color(0xFFEDB0)), Color(0xFFEDB0));
    EXPECT_FALSE(store.Contains(QStringLiteral("Style")));
}

TEST(PropertyStore, ValuesReadBackAsWritten) {
    PropertyStore store;
    QFont font(QStringLiteral("Verdana"), 14);
    font.setBold(true);
    store.Write(QStringLiteral("Font"), font, QFont(QStringLiteral("Tahoma"), 9));
    store.Write(QStringLiteral("ColorButtonUp"), Color(0xD06720));
    store.Write(QStringLiteral("BorderBrightness"), 250);
    store.Write(QStringLiteral("Caption"), QStringLiteral("SIMPAN  "), QStringLiteral("GlossButton"));
    EXPECT_EQ(store.Read(QStringLiteral("Font"), QFont()), font);
    EXPECT_EQ(store.Read(QStringLiteral("ColorButtonUp"), Color()), Color(0xD06720));
    EXPECT_EQ(store.Read(QStringLiteral("BorderBrightness"), 0), 250);
    EXPECT_EQ(store.Read(QStringLiteral("Caption"), QString()), QStringLiteral("SIMPAN  "));
}

// A second write replaces the first. Writing the default then removes the key, so the store is
// empty and a read falls back to the default.
TEST(PropertyStore, WritingTheDefaultAgainDropsAnEarlierValue) {
    PropertyStore store;
    store.Write(QStringLiteral("Style"), 7, 0);
    store.Write(QStringLiteral("Style"), 1, 0);
    EXPECT_EQ(store.Keys(), QStringList{QStringLiteral("Style")});
    EXPECT_EQ(store.Read(QStringLiteral("Style"), 0), 1);
    store.Write(QStringLiteral("Style"), 0, 0);
    EXPECT_TRUE(store.IsEmpty());
    EXPECT_EQ(store.Read(QStringLiteral("Style"), 0), 0);
}

}  // namespace
}  // namespace controls
