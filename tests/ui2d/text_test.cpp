// Menu texts, bitmap fonts and text drawing.
#include "ui2d/ui2d_fixture.h"

#include <cstring>

#include "ui2d/control_rows.h"
#include "ui2d/load_Font.h"
#include "ui2d/menu_util.h"
#include "ui2d/push_button.h"
#include "ui2d/selectable_area.h"
#include "ui2d/smack_func.h"
#include "ui2d/ui2d.h"
#include "ui2d/ui2d_internal.h"
#include "ui2d/write_string2.h"

namespace {

class Ui2DText : public Ui2DTest {
protected:
    void SetUp() override {
        Ui2DTest::SetUp();
        ::mkdir("data/Tab_Menu", 0755);
    }
    // A font of the bitmap folder: a white sheet, an opacity sheet (each
    // glyph's coverage given per glyph, full by default) and a map text.
    struct Glyph {
        int start, width;  // width in pixels (the map says width - 1)
        uint8_t c;
        uint8_t cover = 0xFF;
    };
    void Font(const std::string& name, int sheetW, int height, const std::vector<Glyph>& glyphs,
              const std::string& extraRows = "", int coverW = -1) {
        Solid(name + ".ppm", sheetW, height, 0xFFFFFF);
        Picture(name + "o.ppm", coverW < 0 ? sheetW : coverW, height, [&](int x, int) {
            for (const Glyph& g : glyphs)
                if (x >= g.start && x < g.start + g.width) return uint32_t(g.cover) * 0x010101u;
            return 0u;
        });
        std::string map = std::to_string(glyphs.size()) + "\n";
        for (const Glyph& g : glyphs)
            map += std::to_string(g.start) + " " + std::to_string(g.width - 1) + " " + char(g.c) + "\n";
        WriteFile("data/bitmap_2d/" + name + ".txt", map + extraRows);
    }
    std::vector<char> Table(const std::vector<std::string>& records) {
        std::vector<char> bytes(records.size() * 50, 0);
        for (size_t i = 0; i < records.size(); ++i)
            std::memcpy(&bytes[i * 50], records[i].data(), std::min<size_t>(50, records[i].size()));
        return bytes;
    }
    void WriteTable(const std::vector<std::string>& records) {
        const auto bytes = Table(records);
        WriteFile("data/Tab_Menu/men1000.eng", std::string(bytes.begin(), bytes.end()));
    }
    static std::string Item(int item) {
        char buffer[50];
        std::memset(buffer, '?', sizeof buffer);
        MenuText(item, 1000, buffer);
        return buffer;
    }
};

TEST_F(Ui2DText, MenuTablesGiveTheirItemsByNumber) {
    LanguageIndex = 1;
    WriteTable({"Play", "Options", std::string(50, 'x')});
    LoadMenuTable(0, 1000);
    EXPECT_EQ(Item(0), "");
    EXPECT_EQ(Item(1), "Play");
    EXPECT_EQ(Item(2), "Options");
    EXPECT_EQ(Item(3), std::string(49, 'x'));  // a full record has no NUL: cut and terminated
    EXPECT_EQ(Item(4), "");
    char buffer[8] = "keep";
    MenuText(1, 999, buffer);
    EXPECT_STREQ(buffer, "keep");
    for (int item : {250, 1000, -1}) {
        const std::string report = Report([&] { MenuText(item, 1000, buffer); });
        EXPECT_NE(report.find("Index<MAX_VOCIES_MENU"), std::string::npos) << item << report;
        EXPECT_NE(report.find("Item not valid"), std::string::npos) << item;
    }

    // 300 records: the table holds 249; a short last record fills the
    // start of its slot.
    std::vector<std::string> many;
    for (int i = 1; i <= 300; ++i) many.push_back("item " + std::to_string(i));
    WriteTable(many);
    LoadMenuTable(0, 1000);
    EXPECT_EQ(Item(249), "item 249");
    auto bytes = Table({"one", "two"});
    WriteFile("data/Tab_Menu/men1000.eng", std::string(bytes.begin(), bytes.begin() + 53));
    LoadMenuTable(0, 1000);
    EXPECT_EQ(Item(2), "twom 2");  // three bytes over the start of "item 2"
    EXPECT_EQ(Item(3), "item 3");

    // Another language's file, or none: every item empty.
    LanguageIndex = 2;
    LoadMenuTable(0, 1000);
    EXPECT_EQ(Item(1), "");
    EXPECT_EQ(Item(249), "");
    LanguageIndex = 1;
}

TEST_F(Ui2DText, FontsReadTheirMapsAndSheets) {
    Open();
    // A count of 3 over five rows gives three glyphs; of two equal rows the
    // first wins.
    Font("A_Let5", 40, 10, {{0, 5, 'A'}, {5, 6, 'B'}, {11, 4, 'A'}}, "20 3 C\n24 3 D\n");
    // A row past the sheet and rows past 30 are left out.
    std::vector<Glyph> many;
    for (int i = 0; i < 32; ++i) many.push_back({i, 1, uint8_t('a' + i % 26)});
    Font("A_Min5", 40, 10, many, "");
    WriteFile(
        "data/bitmap_2d/A_Min5.txt", "33\n0 0 a\n38 5 b\n" + [] {
            std::string rows;
            for (int i = 1; i < 32; ++i) rows += std::to_string(i) + " 0 " + char('c' + i % 20) + "\n";
            return rows;
        }());
    Font("A_Num5", 10, 10, {{0, 5, '1'}});
    Font("A_Spe5", 10, 10, {{0, 5, 'A'}, {5, 5, '-'}});
    LoadFontSet(5, &FontSet5);
    EXPECT_EQ(FontSet5.loaded, 4);
    const BitmapFont& letters = FontSet5.fonts[0];
    EXPECT_EQ(letters.count, 3);
    EXPECT_EQ(letters.height, 10);
    EXPECT_EQ(letters.surfaceFont.width, 40);
    const GlyphRef a = FontSetFindGlyph('A', FontSet5);
    EXPECT_EQ((std::vector<int>{a.font, a.glyph, a.start, a.end}), (std::vector<int>{0, 0, 0, 5}));
    EXPECT_EQ(FontSetFindGlyph('C', FontSet5).font, -1);
    EXPECT_EQ(FontSetFindGlyph('-', FontSet5).font, 3);
    EXPECT_EQ(FontSetFindGlyph('a', FontSet5).font, 1);
    EXPECT_EQ(FontSet5.fonts[1].count, 30);
    EXPECT_EQ(FontSetFindGlyph('b', FontSet5).font, -1);  // outside its sheet
    const std::string& debug = PlatDebugCapture();
    EXPECT_NE(debug.find("row 2 outside its sheet"), std::string::npos) << debug;
    EXPECT_NE(debug.find("row 33 past 30 glyphs"), std::string::npos) << debug;

    // FillTextSurfaces paints the glyph sheets, not the opacity sheets.
    FillTextSurfaces(&FontSet5, BlendTint{255, 0, 0, 7});
    EXPECT_EQ(SurfacePixel(letters.surfaceFont.p, 39, 9), 0xF800);
    EXPECT_EQ(SurfacePixel(letters.surfaceFontAntialiasing.p, 0, 0), 0xFFFF);
    FreeFonts();
}

TEST_F(Ui2DText, FontSetsLoadOnceAndAgainAfterFreeing) {
    Open();
    for (int size : {5, 10, 15})
        for (const char* prefix : {"A_Let", "A_Min", "A_Num", "A_Spe"})
            Font(prefix + std::to_string(size), 8, 6, {{0, 4, 'x'}});
    // One font without a map: a message box, sheets kept, no glyphs.
    std::remove("data/bitmap_2d/A_Num10.txt");
    // One without its opacity sheet: empty, nothing kept.
    std::remove("data/bitmap_2d/A_Spe15o.ppm");
    const int32_t total = Surf2DTotal, listed = NSurfaces2D, live = PlatDDrawLiveSurfaces();
    LoadFonts();
    EXPECT_NE(PlatDebugCapture().find(": Errore nel caricare la mappa del font"), std::string::npos);
    EXPECT_EQ(FontSet5.loaded, 4);
    EXPECT_EQ(FontSet10.loaded, 3);
    EXPECT_EQ(FontSet15.loaded, 3);
    EXPECT_NE(FontSet10.fonts[2].surfaceFont.p, nullptr);
    EXPECT_EQ(FontSet15.fonts[3].surfaceFont.p, nullptr);
    EXPECT_EQ(Surf2DTotal, total + 2 * 11);
    EXPECT_EQ(NSurfaces2D, listed);
    EXPECT_EQ(PlatDDrawLiveSurfaces(), live + 2 * 11);
    LoadFonts();  // every page calls it: nothing more
    EXPECT_EQ(Surf2DTotal, total + 2 * 11);
    FreeFonts();
    EXPECT_EQ(Surf2DTotal, total);
    EXPECT_EQ(PlatDDrawLiveSurfaces(), live);
    EXPECT_EQ(FontSet5.loaded, 0);
    LoadFonts();
    EXPECT_EQ(FontSet5.loaded, 4);
    EXPECT_EQ(Surf2DTotal, total + 2 * 11);
    FreeFonts();

    // Sheets of different sizes stop the program.
    Font("A_Let5", 8, 6, {{0, 4, 'x'}}, "", 9);
    const std::string report = Report(LoadFonts);
    EXPECT_NE(report.find("surfaceFontAntialiasing.width==Pixel_Font_int->surfaceFont.width"), std::string::npos)
        << report;
    EXPECT_NE(report.find("Dimension not equal with opacity map"), std::string::npos);
}

class Ui2DWrite : public Ui2DText {
protected:
    void SetUp() override {
        Ui2DText::SetUp();
        Open();
        // Letters 20 high, small letters 16, digits 20; "\xA7" in the signs.
        Font("A_Let5", 20, 20, {{0, 7, 'A'}, {7, 3, 'B'}});
        Font("A_Min5", 10, 16, {{0, 5, 'b'}});
        Font("A_Num5", 10, 20, {{0, 5, '1'}});
        Font("A_Spe5", 10, 20, {{0, 4, 0xA7, 0x80}, {4, 2, '-'}});
        LoadFontSet(5, &FontSet5);
        FillTextSurfaces(&FontSet5, BlendTint{255, 255, 255, 0});
        page_ = SurfaceInt{Surf2DRender, 640, 480};
        FillSurface2D(page_, 0);
    }
    void TearDown() override {
        FreeFonts();
        Ui2DText::TearDown();
    }
    // Columns x0..x1-1 of a row as '#' (glyph white), '.' (page black),
    // '+' (anything between).
    std::string Row(int y, int x0, int x1) {
        std::string s;
        for (int x = x0; x < x1; ++x) {
            const uint16_t v = SurfacePixel(Surf2DRender, x, y);
            s += v == 0 ? '.' : v == kLit ? '#' : '+';
        }
        return s;
    }
    static constexpr uint16_t kLit = 30 << 11 | 62 << 5 | 30;  // 248 x 248 >> 8 = 240 of 248
    SurfaceInt page_{};
};

TEST_F(Ui2DWrite, TextIsLaidOutFromTheGlyphsAndBlendedIn) {
    // One glyph 7 wide: an 8-wide image centred on the point (the extra
    // column shows the page); white through a full glyph over black is 30
    // of 31.
    WriteString2("A", &FontSet5, &page_, ScreenRect{100, 50, 0, 0, 0, 0, 0, 0}, nullptr);
    EXPECT_EQ(Row(40, 95, 105), ".#######..");
    EXPECT_EQ(Row(59, 95, 105), ".#######..");
    EXPECT_EQ(Row(39, 95, 105), "..........");
    EXPECT_EQ(Row(60, 95, 105), "..........");

    // "Ab1" over heights 20, 16, 20: 20 high, the small letter in its top
    // 16 rows; widths 7 + 5 + 5 = 17, rounded to 18, left-aligned at 200.
    FillSurface2D(page_, 0);
    WriteString2Left("Ab1", &FontSet5, &page_, ScreenRect{200, 100, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Row(90, 199, 219), ".#################..");
    EXPECT_EQ(Row(105, 199, 219), ".#################..");
    EXPECT_EQ(Row(106, 199, 219), ".#######.....#####..");
    EXPECT_EQ(Row(109, 199, 219), ".#######.....#####..");
    EXPECT_EQ(Row(110, 199, 219), "....................");
    EXPECT_EQ(TextPenX, 17);

    // A character no font has is drawn as the signs' blank; with that blank
    // missing too it is left out.
    FillSurface2D(page_, 0);
    WriteString2("Z-", &FontSet5, &page_, ScreenRect{300, 50, 0, 0, 0, 0, 0, 0}, nullptr);
    EXPECT_EQ(Row(50, 296, 304), ".++++##.");  // half-covered blank, then '-'
    FillSurface2D(page_, 0);
    FontSet5.fonts[3].characters[0] = 'q';
    WriteString2("Z-", &FontSet5, &page_, ScreenRect{300, 50, 0, 0, 0, 0, 0, 0}, nullptr);
    EXPECT_EQ(Row(50, 297, 303), "..##..");

    // A colour repaints the set first.
    FillSurface2D(page_, 0);
    BlendTint red{255, 0, 0, 0};
    WriteString2("1", &FontSet5, &page_, ScreenRect{400, 50, 0, 0, 0, 0, 0, 0}, &red);
    EXPECT_EQ(SurfacePixel(Surf2DRender, 400, 50), 30 << 11);
}

TEST_F(Ui2DWrite, WhiteTextAfterBlackIsWhite) {
    // Sheets drawn black, so only the fill can make the text white: the
    // competition pages paint the set black after every coloured text and
    // white (full opacity) for a shaded row, then write it without a colour.
    FreeFonts();
    Solid("A_Let5.ppm", 20, 20, 0x000000);
    LoadFontSet(5, &FontSet5);
    FillTextSurfaces(&FontSet5, BlendTint{0, 0, 0, 100});
    FillTextSurfaces(&FontSet5, BlendTint{255, 255, 255, 100});
    TextBox box;
    WriteTextBox(&box, 100, 50, 1, "A", nullptr, &page_);
    EXPECT_EQ(Row(50, 95, 105), ".#######..");
}

TEST_F(Ui2DWrite, TextsAreCutOrRefusedRatherThanWrittenOutside) {
    const int32_t live = PlatDDrawLiveSurfaces(), total = Surf2DTotal;
    // Nothing to draw: the page stays as it was.
    WriteString2("", &FontSet5, &page_, ScreenRect{100, 50, 0, 0, 0, 0, 0, 0}, nullptr);
    SurfaceInt none{};
    WriteString2("A", &FontSet5, &none, ScreenRect{100, 50, 0, 0, 0, 0, 0, 0}, nullptr);
    FontSet empty{};
    WriteString2("A", &empty, &page_, ScreenRect{100, 50, 0, 0, 0, 0, 0, 0}, nullptr);
    EXPECT_EQ(Row(50, 90, 110), "....................");
    // Near the left edge the text is pushed inside with its full width; at
    // the right and bottom it is cut.
    WriteString2("AA", &FontSet5, &page_, ScreenRect{2, 50, 0, 0, 0, 0, 0, 0}, nullptr);
    EXPECT_EQ(Row(50, 0, 16), "##############..");
    WriteString2("AA", &FontSet5, &page_, ScreenRect{637, 475, 0, 0, 0, 0, 0, 0}, nullptr);
    EXPECT_EQ(Row(479, 630, 640), "##########");
    EXPECT_EQ(PlatDDrawLiveSurfaces(), live);  // work images released
    EXPECT_EQ(Surf2DTotal, total);

    // Text boxes: the nominal rectangle whatever the font; long texts cut.
    TextBox box;
    ScreenRect out{};
    WriteTextBox(&box, 388, 38, 1, "AAAAAAAAAA", &out, &page_);
    EXPECT_EQ((std::vector<int>{box.rect.width, box.rect.height, box.rect.left, box.rect.top, box.rect.right,
                                box.rect.bottom}),
              (std::vector<int>{90, 32, 343, 22, 433, 54}));
    EXPECT_EQ((std::vector<int>{out.left, out.top, out.right, out.bottom}), (std::vector<int>{343, 22, 433, 54}));
    EXPECT_EQ(box.font, &FontSet5);
    EXPECT_EQ(Row(38, 352, 354), ".#");  // 70 wide, centred on 388
    EXPECT_EQ(Row(38, 422, 424), "#.");
    WriteTextBox(&box, 20, -1, 0, std::string(60, 'B').c_str(), &out, &page_);
    EXPECT_EQ(std::string(box.text), std::string(51, 'B'));
    EXPECT_EQ(box.rect.width, 9 * 51);
    EXPECT_EQ(out.cx, 20);
    EXPECT_EQ(out.left, 0);  // the rect of a left-aligned box is not computed
}

}  // namespace

// The folder's one reset leaves what a fresh start holds, whatever the pages
// left behind.
TEST(Ui2dReset, ReturnsTheFolderToStartUp) {
    TextPenX = 12;
    VideoMode = 2;
    AnimPageVideo = 1;
    VideoEnded = 1;
    std::strcpy(MenuTextTable[3], "LEFT OVER");
    PixelFormat2D.RedShift = 11;
    PushControlSurfaces[1].width = 40;
    Area_SelectedSurfaces[0].height = 9;
    MenuHoverRow = 2;
    MenuPressState = 1;

    Ui2dReset();
    EXPECT_EQ(TextPenX, 0);
    EXPECT_EQ(VideoMode, 0);
    EXPECT_EQ(AnimPageVideo, 0);
    EXPECT_EQ(VideoEnded, 0);
    EXPECT_EQ(MenuTextTable[3][0], 0);
    EXPECT_EQ(PixelFormat2D.RedShift, 0);
    EXPECT_EQ(PushControlSurfaces[1].width, 0);
    EXPECT_EQ(Area_SelectedSurfaces[0].height, 0);
    EXPECT_EQ(MenuHoverRow, -1);
    EXPECT_EQ(MenuPressState, 0);
}
