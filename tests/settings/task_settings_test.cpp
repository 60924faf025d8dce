// The task settings in the preferences file: defaults, loading, saving, the window
// geometry's all-or-nothing keys, the in-memory location offset and the shade switch.
#include "settings_fixture.h"
#include "taskwindow/tasksettings.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

namespace {

// Checks how the task settings pass between memory and ardopluginprefs.txt, and how the shade
// switch is read from ardopluginoptions.txt. The tests work on the one object that GetTaskSettings
// returns, so they set the fields they depend on before they save or load. Window geometry travels
// separately, as an argument to the save and load calls. Where files are involved, a
// SettingsFolder has to exist first, because it offers the session whose folder the plug-in uses.
std::string Text(FCString* text) { return text->GetCString(); }

// The whole file is compared with this text, so a key that is added, renamed or moved in the save
// order has to change here too. The four -1 values stand for a geometry that was not stored.
const char kNewFileWithDefaults[] =
    "ARDOMNUM_WINDOWX=-1\n"
    "ARDOMNUM_WINDOWY=-1\n"
    "ARDOMNUM_WINDOWWIDTH=-1\n"
    "ARDOMNUM_WINDOWHEIGHT=-1\n"
    "ARDOMNUM_TASK=0\n"
    "ARDOMNUM_CREATE_STARTNUMBER=1\n"
    "ARDOMNUM_NUMBERINGOFFSET=0\n"
    "ARDOMNUM_PREFIX=\n"
    "ARDOMNUM_SUFFIX=\n"
    "ARDOMNUM_NUMBERINGSTYLE=0\n"
    "ARDOMNUM_DEFAULTFONT_STYLESCOPE=0\n"
    "ARDOMNUM_FONTSIZE=12\n"
    "ARDOMNUM_FONTSIZE_STYLESCOPE=0\n"
    "ARDOMNUM_RELATIVEFONTSIZE=100\n"
    "ARDOMNUM_RELATIVEFONTSIZE_STYLESCOPE=0\n"
    "ARDOMNUM_FONTSTYLE_USEBOLD=2\n"
    "ARDOMNUM_FONTSTYLE_USEITALIC=2\n"
    "ARDOMNUM_FONTSTYLE_STYLESCOPE=0\n";

TEST(TaskSettings, ANewFileHoldsTheEighteenKeysInOrderAndNeverTheLocationOffset) {
    SettingsFolder folder;
    // A value other than the default 0, so that the offset would show as an extra line if saving
    // ever wrote it.
    GetTaskSettings().locationOffset = 7;
    EXPECT_TRUE(SaveTaskSettings(TaskWindowGeometry()));
    // The defaults as the library load set them, the geometry not stored.
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"), kNewFileWithDefaults);
}

TEST(TaskSettings, SavingWritesTheValuesInMemoryAndTheStoredGeometry) {
    SettingsFolder folder;
    // The second line shows that keys match without regard to case: its value 99 becomes 14 where
    // it stands and its lower-case spelling is kept. The foreign line stays first, and the other
    // seventeen keys are appended in the usual order.
    folder.Write("ardopluginprefs.txt", "ZZ_OTHER=1\nardomnum_fontsize=99\n");
    TaskSettings& settings = GetTaskSettings();
    settings.task = 1017;
    settings.createStartNumber = 50;
    settings.numberingOffset = -3;
    settings.prefix.SetCString("(");
    settings.suffix.SetCString(")");
    settings.numberingStyle = 4;
    settings.defaultFontStyleScope = 1;
    settings.fontSize = 14;
    settings.fontSizeStyleScope = 2;
    settings.relativeFontSize = 250;
    settings.relativeFontSizeStyleScope = 1;
    settings.fontStyleUseBold = 1;
    settings.fontStyleUseItalic = 0;
    settings.fontStyleStyleScope = 2;
    // Position and size have separate flags when saving. The position is written as it is, even
    // the negative top, while the size goes out as -1 because sizeStored is left unset and its 999
    // is ignored.
    TaskWindowGeometry geometry;
    geometry.positionStored = true;
    geometry.left = 30;
    geometry.top = -5;
    geometry.width = 999;  // size not stored: written as -1
    geometry.height = 999;
    EXPECT_TRUE(SaveTaskSettings(geometry));
    EXPECT_EQ(folder.Read("ardopluginprefs.txt"),
              "ZZ_OTHER=1\n"
              "ardomnum_fontsize=14\n"
              "ARDOMNUM_WINDOWX=30\n"
              "ARDOMNUM_WINDOWY=-5\n"
              "ARDOMNUM_WINDOWWIDTH=-1\n"
              "ARDOMNUM_WINDOWHEIGHT=-1\n"
              "ARDOMNUM_TASK=1017\n"
              "ARDOMNUM_CREATE_STARTNUMBER=50\n"
              "ARDOMNUM_NUMBERINGOFFSET=-3\n"
              "ARDOMNUM_PREFIX=(\n"
              "ARDOMNUM_SUFFIX=)\n"
              "ARDOMNUM_NUMBERINGSTYLE=4\n"
              "ARDOMNUM_DEFAULTFONT_STYLESCOPE=1\n"
              "ARDOMNUM_FONTSIZE_STYLESCOPE=2\n"
              "ARDOMNUM_RELATIVEFONTSIZE=250\n"
              "ARDOMNUM_RELATIVEFONTSIZE_STYLESCOPE=1\n"
              "ARDOMNUM_FONTSTYLE_USEBOLD=1\n"
              "ARDOMNUM_FONTSTYLE_USEITALIC=0\n"
              "ARDOMNUM_FONTSTYLE_STYLESCOPE=2\n");
}

TEST(TaskSettings, LoadingTakesTheValuesAsTheyAreAndLeavesMissingKeysAlone) {
    SettingsFolder folder;
    // Numbers are read up to the first character that does not fit, so "  75%" gives 75, and "abc"
    // gives 0 in place of the earlier start number. Text loses the blanks at both ends, which
    // turns "  [ " into "[". No geometry key is present, so both flags stay false.
    folder.Write("ardopluginprefs.txt",
                 "ARDOMNUM_FONTSIZE=99\n"
                 "ARDOMNUM_NUMBERINGOFFSET=-500\n"
                 "ARDOMNUM_CREATE_STARTNUMBER=abc\n"
                 "ARDOMNUM_RELATIVEFONTSIZE=  75%\n"
                 "ARDOMNUM_TASK=1019\n"
                 "ARDOMNUM_PREFIX=  [ \n"
                 "ARDOMNUM_NUMBERINGSTYLE=9\n");
    TaskSettings& settings = GetTaskSettings();
    settings.fontStyleUseBold = 0;  // not in the file: stays
    settings.suffix.SetCString("kept");
    TaskWindowGeometry geometry;
    EXPECT_TRUE(LoadTaskSettings(&geometry));
    EXPECT_EQ(settings.fontSize, 99);  // no range at loading
    EXPECT_EQ(settings.numberingOffset, -500);
    EXPECT_EQ(settings.createStartNumber, 0);  // not a number
    EXPECT_EQ(settings.relativeFontSize, 75);
    EXPECT_EQ(settings.task, 1019);
    EXPECT_EQ(Text(&settings.prefix), "[");
    EXPECT_EQ(settings.numberingStyle, 9);
    EXPECT_EQ(settings.fontStyleUseBold, 0);
    EXPECT_EQ(Text(&settings.suffix), "kept");
    EXPECT_EQ(settings.fontStyleUseItalic, 2);
    EXPECT_FALSE(geometry.positionStored);
    EXPECT_FALSE(geometry.sizeStored);
}

// The folder is left empty here, so the load fails because there is no preferences file. It
// returns false and touches neither the settings nor the caller's geometry.
TEST(TaskSettings, AnUnreadableFileChangesNothing) {
    SettingsFolder folder;
    GetTaskSettings().fontSize = 20;
    TaskWindowGeometry geometry;
    geometry.left = 77;
    EXPECT_FALSE(LoadTaskSettings(&geometry));
    EXPECT_EQ(GetTaskSettings().fontSize, 20);
    EXPECT_EQ(geometry.left, 77);
    EXPECT_FALSE(geometry.positionStored);
}

TEST(TaskSettings, TheGeometryIsTakenOnlyWithAllFourKeys) {
    const char* keys[] = {"ARDOMNUM_WINDOWX=10\n", "ARDOMNUM_WINDOWY=-1\n", "ARDOMNUM_WINDOWWIDTH=300\n",
                          "ARDOMNUM_WINDOWHEIGHT=200\n"};
    SettingsFolder folder;
    // The pass with -1 leaves no key out; passes 0 to 3 each drop the key at that index. Pass 2,
    // for example, writes x, y and height but no width, and the geometry must then stay as the
    // caller had it.
    for (int missing = -1; missing < 4; ++missing) {
        SCOPED_TRACE(missing);
        std::string file = "ARDOMNUM_FONTSIZE=30\n";
        for (int i = 0; i < 4; ++i)
            if (i != missing) file += keys[i];
        folder.Write("ardopluginprefs.txt", file);
        // Put back on each pass, so that the 30 checked below must come from this load and not
        // from the one before.
        GetTaskSettings().fontSize = 12;
        TaskWindowGeometry geometry;
        // The value 5 is in none of the keys, so a field that was overwritten although a key was
        // missing would show.
        geometry.left = geometry.top = geometry.width = geometry.height = 5;
        EXPECT_TRUE(LoadTaskSettings(&geometry));
        EXPECT_EQ(GetTaskSettings().fontSize, 30);  // the other keys load either way
        if (missing < 0) {
            EXPECT_TRUE(geometry.positionStored);
            EXPECT_TRUE(geometry.sizeStored);
            EXPECT_EQ(geometry.left, 10);
            // A top of -1 is an ordinary coordinate when the size is usable; it does not by itself
            // mean that nothing was stored.
            EXPECT_EQ(geometry.top, -1);
            EXPECT_EQ(geometry.width, 300);
            EXPECT_EQ(geometry.height, 200);
        } else {
            EXPECT_FALSE(geometry.positionStored);
            EXPECT_FALSE(geometry.sizeStored);
            EXPECT_EQ(geometry.left, 5);
            EXPECT_EQ(geometry.height, 5);
        }
    }
}

TEST(TaskSettings, WhatIsSavedLoadsBackAndTheMinusOnesOfNoGeometryAreNoPlace) {
    SettingsFolder folder;
    TaskSettings& settings = GetTaskSettings();
    settings.task = 3;
    settings.prefix.SetCString("No. ");  // the file's trimming takes the blank
    settings.relativeFontSize = 41;
    settings.locationOffset = 7;
    ASSERT_TRUE(SaveTaskSettings(TaskWindowGeometry()));
    // Clears memory between saving and loading, so the values checked afterwards can only come
    // from the file. The reference taken above stays good because the reset changes the same
    // object in place.
    ResetTaskSettings();
    EXPECT_EQ(settings.locationOffset, 0);
    EXPECT_EQ(settings.task, 0);
    TaskWindowGeometry geometry;
    ASSERT_TRUE(LoadTaskSettings(&geometry));
    EXPECT_EQ(settings.task, 3);
    EXPECT_EQ(Text(&settings.prefix), "No.");
    EXPECT_EQ(settings.relativeFontSize, 41);
    EXPECT_EQ(settings.locationOffset, 0);  // never in the file
    // Nothing was stored: the file says -1 four times, and that is no window to put back.
    std::string written = folder.Read("ardopluginprefs.txt");
    EXPECT_NE(written.find("ARDOMNUM_WINDOWX=-1\n"), std::string::npos) << written;
    // All four keys are present this time, so it is their values that rule the geometry out: a
    // width and height of -1 are below one pixel.
    EXPECT_FALSE(geometry.positionStored);
    EXPECT_FALSE(geometry.sizeStored);
}

// The first check comes before any reset, so this test needs a process in which nothing has
// changed the settings since the library was loaded.
TEST(TaskSettings, DefaultsAtLoadAndAfterReset) {
    auto expectDefaults = [] {
        TaskSettings& s = GetTaskSettings();
        EXPECT_EQ(s.task, 0);
        EXPECT_EQ(s.createStartNumber, 1);
        EXPECT_EQ(s.numberingOffset, 0);
        EXPECT_EQ(s.prefix.GetLength(), 0u);
        EXPECT_EQ(s.suffix.GetLength(), 0u);
        EXPECT_EQ(s.numberingStyle, 0);
        EXPECT_EQ(s.defaultFontStyleScope, 0);
        EXPECT_EQ(s.fontSize, 12);
        EXPECT_EQ(s.fontSizeStyleScope, 0);
        EXPECT_EQ(s.relativeFontSize, 100);
        EXPECT_EQ(s.relativeFontSizeStyleScope, 0);
        EXPECT_EQ(s.fontStyleUseBold, 2);
        EXPECT_EQ(s.fontStyleUseItalic, 2);
        EXPECT_EQ(s.fontStyleStyleScope, 0);
        EXPECT_EQ(s.locationOffset, 0);
    };
    expectDefaults();
    TaskSettings& s = GetTaskSettings();
    // No default is 9, so a number that the reset forgot would fail the second check. A field
    // added to the settings belongs both here and in expectDefaults.
    s.task = s.createStartNumber = s.numberingOffset = s.numberingStyle = s.defaultFontStyleScope = 9;
    s.fontSize = s.fontSizeStyleScope = s.relativeFontSize = s.relativeFontSizeStyleScope = 9;
    s.fontStyleUseBold = s.fontStyleUseItalic = s.fontStyleStyleScope = s.locationOffset = 9;
    s.prefix.SetCString("p");
    s.suffix.SetCString("s");
    ResetTaskSettings();
    expectDefaults();
}

// The value is compared as text once the blanks and the carriage return around it are gone. So " 1
// \r" turns the switch on, while "01" does not, although it is the same number. A last line
// without a newline still counts.
TEST(TaskSettings, TheShadeSwitchIsOnOnlyForTheText1) {
    struct Case {
        const char* options;  // null: no options file
        bool on;
    };
    const Case cases[] = {
        {"ARDOMEASURENUMBERS_WINDOWSHADE=1\n", true},
        {"ardomeasurenumbers_windowshade = 1 \r\n", true},
        {"OTHER=0\nARDOMEASURENUMBERS_WINDOWSHADE=1", true},
        {"ARDOMEASURENUMBERS_WINDOWSHADE=yes\n", false},
        {"ARDOMEASURENUMBERS_WINDOWSHADE=01\n", false},
        {"ARDOMEASURENUMBERS_WINDOWSHADE=1 1\n", false},
        {"ARDOMEASURENUMBERS_WINDOWSHADE=0\nARDOMEASURENUMBERS_WINDOWSHADE=1\n", false},  // first wins
        {"OTHER=1\n", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options == nullptr ? "(no file)" : c.options);
        // A new folder for each case, since the case without an options file would otherwise find
        // the one written by the case before.
        SettingsFolder folder;
        if (c.options != nullptr) folder.Write("ardopluginoptions.txt", c.options);
        EXPECT_EQ(ReadWindowShadeOption(), c.on);
    }
}

TEST(TaskSettings, NumbersThatOverflowAreNotTaken) {
    // As atoi reads them, but a value past the 32-bit bounds is no number at all: the key
    // counts as missing (the geometry, all four or none, is then not taken). A size below one
    // pixel is no window either.
    struct Case {
        const char* text;
        // Tells whether the text counts as a number at all. "abc" does, with the value 0, whereas
        // 2147483648 is one past the upper bound and is treated as if its key were absent.
        bool taken;
        int32_t value;
    };
    const Case cases[] = {
        {" +2147483647x", true, 2147483647}, {"-2147483648", true, INT32_MIN},   {"2147483648", false, 0},
        {"-2147483649", false, 0},           {"99999999999999999999", false, 0}, {"abc", true, 0}};
    SettingsFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string file = "ARDOMNUM_WINDOWX=1\nARDOMNUM_WINDOWY=2\nARDOMNUM_WINDOWWIDTH=3\nARDOMNUM_WINDOWHEIGHT=";
        // The same text serves as window height and as font size, so each case shows the effect
        // both on a key of the all-or-nothing group and on one that stands alone.
        file += c.text + std::string("\nARDOMNUM_FONTSIZE=") + c.text + "\n";
        folder.Write("ardopluginprefs.txt", file);
        GetTaskSettings().fontSize = 12;
        TaskWindowGeometry geometry;
        EXPECT_TRUE(LoadTaskSettings(&geometry));
        // Being a number is not enough for a height. -2147483648 and "abc" both reach the font
        // size, as INT32_MIN and 0, but as heights they are below one and the whole geometry is
        // refused, position included.
        const bool placed = c.taken && c.value > 0;
        EXPECT_EQ(geometry.sizeStored, placed);
        EXPECT_EQ(geometry.positionStored, placed);
        if (placed) {
            EXPECT_EQ(geometry.height, c.value);
        }
        // An overflowing text leaves the 12 set before the load, just as a missing key would.
        EXPECT_EQ(GetTaskSettings().fontSize, c.taken ? c.value : 12);
    }
}

}  // namespace
