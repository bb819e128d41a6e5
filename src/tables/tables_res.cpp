// The editor's resources: its menu, dialog templates, strings and pictures.
#include <vector>

#include "tables/tables_internal.h"

namespace {

// Flags of the six languages, 16 x 16: three bands across or down.
std::vector<uint32_t> Bands(uint32_t a, uint32_t b, uint32_t c, bool vertical) {
    // Pixels are stored row by row from the top, so (x, y) sits at y * 16 + x. Cross() uses the
    // same layout.
    std::vector<uint32_t> px(16 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Integer division splits the 16 positions into 6, 5 and 5: 0 to 5 give band 0 (5 * 3
            // / 16 = 0), 6 to 10 give band 1 (10 * 3 / 16 = 1) and 11 to 15 give band 2. The
            // result never passes 2, so the last colour needs no bounds test.
            int band = (vertical ? x : y) * 3 / 16;
            px[static_cast<size_t>(y * 16 + x)] = band == 0 ? a : band == 1 ? b : c;
        }
    return px;
}

// Starts from an all-white square and paints two bars over it, each 4 pixels thick (6 to 9), which
// leaves 6 pixels free on either side and so centres the cross.
std::vector<uint32_t> Cross() {
    std::vector<uint32_t> px(16 * 16, 0xFFFFFFFFu);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x >= 6 && x <= 9) || (y >= 6 && y <= 9)) px[static_cast<size_t>(y * 16 + x)] = 0xFFCC1020u;
    return px;
}

// The program's icon: two colours, a page with lines of text.
std::vector<uint32_t> PageIcon() {
    // Pixels outside the page keep the value 0, with a zero top byte, while those of the page are
    // written with 0xFF there.
    std::vector<uint32_t> px(32 * 32, 0x00000000u);
    for (int y = 2; y < 30; ++y)
        for (int x = 5; x < 27; ++x) {
            bool edge = x == 5 || x == 26 || y == 2 || y == 29;
            // Text lines fall on rows 7, 11, 15, 19 and 23, the rows up to 25 whose distance from
            // 7 is a multiple of 4. They span columns 9 to 22, clear of the page's edge at 5 and
            // 26.
            bool line = y >= 7 && y <= 25 && (y - 7) % 4 == 0 && x >= 9 && x <= 22;
            px[static_cast<size_t>(y * 32 + x)] = edge || line ? 0xFF000080u : 0xFFFFFFFFu;
        }
    return px;
}

// The rows of the six languages: a flag and a text field.
void LanguageRows(std::vector<DlgItem>& items, int x, int y, int fieldWidth) {
    // Each name must match a picture registered in Build(), and the position here fixes the row
    // and the control numbers of that language.
    static const char* const flags[TABLE_LANGUAGES] = {"italia", "england", "francia", "germania", "olanda", "spagna"};
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        // Icons are numbered 301 to 306 and fields 215 to 220, in language order. Rows are 18
        // units apart, so with y = 10 the last one starts at 100.
        items.push_back({DlgCtl::Icon, flags[l], 301 + l, x, y + l * 18, 10, 10});
        items.push_back({DlgCtl::Edit, "", 215 + l, x + 16, y + l * 18, fieldWidth, 12});
    }
}

// Builds the shared layout of the dialogs 201, 202 and 204. The two flags alter only the code
// field and the optional buttons; every other control keeps its number and place, so code that
// addresses controls by number can serve all three.
DlgTemplate CodeDialog(int id, const char* title, bool editableCode, bool saveAndMap) {
    DlgTemplate t{id, nullptr, title, "Helv", 8, 330, 190, {}};
    // Fields start at 8 + 16 = 24 and end at 244, just short of the group boxes at 256. A wider
    // field would run under them.
    LanguageRows(t.Items, 8, 10, 220);
    t.Items.push_back({DlgCtl::GroupBox, "Error Code", 410, 256, 6, 68, 52});
    // The code has number 611 whether it can be typed or is only shown.
    t.Items.push_back({editableCode ? DlgCtl::Edit : DlgCtl::Static, "", 611, 264, 20, 52, 12});
    t.Items.push_back({DlgCtl::Button, "+", 411, 264, 38, 24, 14});
    t.Items.push_back({DlgCtl::Button, "-", 412, 292, 38, 24, 14});
    t.Items.push_back({DlgCtl::GroupBox, "Tabella", 420, 256, 62, 68, 46});
    t.Items.push_back({DlgCtl::Static, "", 612, 264, 76, 52, 10});
    t.Items.push_back({DlgCtl::Static, "", 613, 264, 90, 52, 10});
    t.Items.push_back({DlgCtl::DefButton, "&Ok", 701, 8, 166, 56, 16});
    // Without this button its place stays empty: Close remains at 132 instead of moving left.
    if (saveAndMap) t.Items.push_back({DlgCtl::Button, "&Save", 702, 70, 166, 56, 16});
    t.Items.push_back({DlgCtl::Button, "&Close", 703, 132, 166, 56, 16});
    if (saveAndMap) t.Items.push_back({DlgCtl::Button, "Character &Map", 704, 194, 166, 72, 16});
    return t;
}

// Gathers everything into one value. Controls refer to pictures by name, so the order in which
// dialogs and icons are added does not matter here, but the names must agree.
PlatResources Build() {
    PlatResources r;
    r.Strings = {{1001, "Scegli la tabella (italiano)"}, {1002, "Scegli la tabella (inglese)"},
                 {1003, "Scegli la tabella (francese)"}, {1004, "Scegli la tabella (tedesco)"},
                 {1005, "Scegli la tabella (olandese)"}, {1006, "Scegli la tabella (spagnolo)"}};
    // Entries with children are submenus and carry number 0; the others carry the command number.
    // Text is Latin-1, where \xF9 is the accented u.
    r.Menus.push_back(MenuDef{
        "About2",
        {{"&File",
          0,
          0,
          {{"", 0, MF_SEPARATOR, {}},
           {"Ite&m", 0, 0, {{"Error", 111, 0, {}}, {"Men\xF9", 112, 0, {}}}},
           {"", 0, MF_SEPARATOR, {}},
           {"", 0, MF_SEPARATOR, {}},
           {"", 0, MF_SEPARATOR, {}},
           {"&Exit", 106, 0, {}}}},
         {"&Item Code", 0, 0, {{"N&ew Code", 210, 0, {}}, {"Se&arch Code", 211, 0, {}}, {"&Modify Code", 212, 0, {}}}},
         {"Item &Tabella", 0, 0, {{"&Cancella Tabella", 40010, 0, {}}}},
         {"&Help", 0, 0, {{"&Help", 4, MF_GRAYED, {}}, {"&About...", 3, 0, {}}, {"Convert", 40012, 0, {}}}}}});

    // This dialog is identified by its name and has number 0; the others have a number and no
    // name.
    r.Dialogs.push_back(DlgTemplate{0,
                                    "AboutBox",
                                    "About",
                                    "MS Sans Serif",
                                    8,
                                    180,
                                    70,
                                    {{DlgCtl::Icon, "About2", -1, 10, 10, 20, 20},
                                     {DlgCtl::Static, "Message Error  Men\xF9 Create", -1, 40, 14, 130, 10},
                                     {DlgCtl::DefButton, "OK", IDOK, 40, 46, 50, 14},
                                     {DlgCtl::Button, "Cancel", IDCANCEL, 100, 46, 50, 14}}});
    r.Dialogs.push_back(DlgTemplate{102,
                                    nullptr,
                                    "Cancella tabella",
                                    "MS Sans Serif",
                                    8,
                                    260,
                                    64,
                                    {{DlgCtl::Static, "Cancel file :", -1, 8, 10, 60, 10},
                                     {DlgCtl::Edit, "", 1024, 8, 22, 244, 12},
                                     {DlgCtl::DefButton, "OK", IDOK, 140, 42, 50, 14},
                                     {DlgCtl::Button, "Cancel", IDCANCEL, 200, 42, 50, 14}}});
    // The two base values, 250 and 50, are disabled labels: they only inform, and changing them
    // does not prefill fields 1027 and 1029.
    r.Dialogs.push_back(
        DlgTemplate{103,
                    nullptr,
                    "Convert DB",
                    "MS Sans Serif",
                    8,
                    260,
                    120,
                    {{DlgCtl::Button, "File Source", 1022, 8, 8, 60, 14},
                     {DlgCtl::Edit, "", 1025, 74, 9, 178, 12},
                     {DlgCtl::Static, "Valore Precedente", 1026, 8, 32, 70, 10},
                     {DlgCtl::Edit, "", 1027, 84, 30, 40, 12},
                     {DlgCtl::Static, "Valore Nuovo", 1028, 8, 50, 70, 10},
                     {DlgCtl::Edit, "", 1029, 84, 48, 40, 12},
                     {DlgCtl::Static, "Valore base per error : 250", -1, 136, 32, 116, 10, WS_DISABLED},
                     {DlgCtl::Static, "Valore base per men\xF9 : 50", -1, 136, 50, 116, 10, WS_DISABLED},
                     {DlgCtl::DefButton, "OK", IDOK, 140, 98, 50, 14},
                     {DlgCtl::Button, "Cancel", IDCANCEL, 200, 98, 50, 14}}});
    r.Dialogs.push_back(CodeDialog(201, nullptr, false, true));
    r.Dialogs.push_back(CodeDialog(202, "Search Item", true, false));
    r.Dialogs.push_back(CodeDialog(204, "Modify", false, true));
    // Laid out by hand because its language rows are read-only text and stand closer together than
    // those of LanguageRows().
    DlgTemplate chooser{203, nullptr, nullptr, "Helv", 8, 250, 206, {}};
    chooser.Items.push_back({DlgCtl::GroupBox, "Tabella", 420, 6, 4, 238, 34});
    chooser.Items.push_back({DlgCtl::ComboBox, "", 614, 14, 16, 100, 80});
    static const char* const flags[TABLE_LANGUAGES] = {"italia", "england", "francia", "germania", "olanda", "spagna"};
    for (int l = 0; l < TABLE_LANGUAGES; ++l) {
        // Rows are 16 units apart, from 46 to 126, so the last icon ends at 136, above the text at
        // 144. Icons reuse 301 to 306, while the texts have their own numbers, 1101 to 1106.
        chooser.Items.push_back({DlgCtl::Icon, flags[l], 301 + l, 14, 46 + l * 16, 10, 10});
        chooser.Items.push_back({DlgCtl::Static, "", 1101 + l, 30, 47 + l * 16, 150, 10});
    }
    // Where the tables were looked for, and what was found there.
    chooser.Items.push_back({DlgCtl::Static, "", TABLES_CHOOSER_WHERE, 14, 144, 230, 36});
    chooser.Items.push_back({DlgCtl::DefButton, "&Ok", 701, 130, 184, 52, 16});
    chooser.Items.push_back({DlgCtl::Button, "&Close", 703, 190, 184, 52, 16});
    // The template is copied in here, so controls must be added to it before this line.
    r.Dialogs.push_back(chooser);

    r.Icons.push_back(PictureDef{"About2", 32, 32, PageIcon()});
    r.Icons.push_back(PictureDef{"italia", 16, 16, Bands(0xFF009246u, 0xFFFFFFFFu, 0xFFCE2B37u, true)});
    r.Icons.push_back(PictureDef{"england", 16, 16, Cross()});
    r.Icons.push_back(PictureDef{"francia", 16, 16, Bands(0xFF0055A4u, 0xFFFFFFFFu, 0xFFEF4135u, true)});
    // Bands run down the picture here: rows 0 to 5 black, 6 to 10 red, 11 to 15 gold.
    r.Icons.push_back(PictureDef{"germania", 16, 16, Bands(0xFF000000u, 0xFFDD0000u, 0xFFFFCE00u, false)});
    r.Icons.push_back(PictureDef{"olanda", 16, 16, Bands(0xFFAE1C28u, 0xFFFFFFFFu, 0xFF21468Bu, false)});
    r.Icons.push_back(PictureDef{"spagna", 16, 16, Bands(0xFFAA151Bu, 0xFFF1BF00u, 0xFFAA151Bu, false)});
    return r;
}

}  // namespace

const PlatResources& TablesResources() {
    // Built on the first call and kept until the program ends, so later calls return the same
    // object and callers may hold the reference.
    static const PlatResources res = Build();
    return res;
}
