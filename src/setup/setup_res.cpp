// The launcher's resources: its string table in five language sets, the two
// dialog templates and the picture at their top.
#include <cmath>
#include <vector>

#include "setup/setup.h"

namespace {

// Offsets 0–15 and 40–48 of one language set (43–48: what Read me shows,
// why Uninstall and Explorer do nothing here, the mode test's result and a
// DirectX that needs no installation).
constexpr int kTexts = 25;
// One language's texts, found by position: Texts[i] belongs to the offset kOffsets[i]. A table
// with too few texts still compiles and ends in null pointers, and one left out in the middle
// shifts those after it to wrong offsets, so both tables and kOffsets must change together.
struct TextSet {
    const char* Texts[kTexts];
};
// Positions 0 to 15 are their own offsets; from there the offsets jump, so position 16 is offset
// 40 and position 24 is offset 48.
constexpr int kOffsets[kTexts] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                  13, 14, 15, 40, 41, 42, 43, 44, 45, 46, 47, 48};

// Texts with %d or %s are formats: offsets 9 and 48 take a number, 42, 44, 45 and 46 a string. A
// translation must keep the same conversion, or the caller's argument no longer fits it.
const TextSet kEnglish = {{
    "&Install Quenor",
    "&Uninstall",
    "E&xplorer",
    "&Read me",
    "Install &DirectX 6.0",
    "&Exit",
    "&Play",
    "DirectX failed to install. The game was not installed.",
    "DirectX failed to install: the version of DirectX that came with Windows NT is older than this game "
    "needs.\n\nInstall the updated DirectX components for Windows NT that come with the system's own "
    "updates, then start the installation again.",
    "Your system is preinstalled with version %d.0 of DirectX.\n\n\nThis game requires DirectX version 5.0 or "
    "better to run.\n\n\n\nDo you want install DirectX 5.0 now?",
    "It is necessary the initial parameter.",
    "I cannot register lobby",
    "I cannot unregister lobby \n the GUID is not present in file registry.",
    "I cannot find the Windows System directory.",
    "&Change Language",
    "&Choose Resolution",
    "File Setup.exe not found try again.",
    "The game's installation is incomplete: the registry lacks its folder or its program. "
    "Register them again: in the game's source folder, \"bash scripts/run.sh\" writes the default data and "
    "registers it with the game; or \"mkdata --register ROOT GAME\" registers the data tree ROOT and the "
    "program GAME.",
    "The game's data is not in this folder: %s is missing.\n\nStart the setup from the game's folder.",
    "Quenor Demo: four-a-side football.\n\nPlay starts the game on the display mode chosen in the list; Choose "
    "Resolution tests which modes this screen can show. In the game the menus are played with the mouse; in a "
    "match the keyboard's arrows move your player, A shoots, S sprints, D passes, Escape pauses and Space "
    "confirms.\n\nThe game's own read-me, README.md, lies in its source folder.",
    "Nothing was uninstalled: this game was not installed by an installer, and none is here to remove it.\n\n"
    "Its data stays in %s; delete that folder to remove the game.",
    "No file explorer is started from here.\n\nThe game's data is in %s.",
    "The display modes were tested. This screen can show: %s.\n\nChoose one in the list beside the button.",
    "The display modes were tested: this screen can show none of them. The game will try 640x480.",
    "DirectX %d.0 is installed: the game needs nothing more.",
}};

// Accented letters are single Latin-1 bytes written as hex escapes, such as \xE8 for e grave. An
// escape takes in every hex digit after it, so a letter from a to f directly behind one needs the
// literal split there.
const TextSet kItalian = {{
    "&Installa Quenor",
    "&Disistalla Quenor",
    "E&xplorer",
    "&Leggimi",
    "Installa Direct&X 6.0",
    "&Esci",
    "&Gioca ",
    "DirectX ha fallito l'installazione. Il gioco non \xE8 stato installato.",
    "DirectX non \xE8 stato installato: la versione di DirectX fornita con Windows NT \xE8 pi\xF9 vecchia di "
    "quella richiesta dal gioco.\n\nInstalla i componenti DirectX aggiornati per Windows NT forniti con gli "
    "aggiornamenti del sistema, poi ripeti l'installazione.",
    "Nel sistema \xE8 preinstallata la versionee %d.0 di DirectX.\n\n\nQuesto gioco richiede almeno DirectX "
    "version 5.0 o migliore.\n\n\n\nVuoi installare DirectX 5.0 ora?",
    "E' necessario il parametro iniziale",
    "Non posso registrare il Lobby controllare che il file Registro sia integro.",
    "Non posso unregistrare la Lobby. \n Il GUID non \xE8presente nel file registry.",
    "Non posso trovare la  Windows System directory.",
    "&Cambia Lingua",
    "Cambia &risoluzione",
    "Non riesco a trovare il File Setup.exe prova nuovamente.",
    "L'installazione del gioco \xE8 incompleta: nel registro mancano la sua cartella o il suo programma. "
    "Registrali di nuovo: nella cartella dei sorgenti del gioco, \"bash scripts/run.sh\" scrive i dati "
    "predefiniti e li registra con il gioco; oppure \"mkdata --register ROOT GAME\" registra la cartella dei "
    "dati ROOT e il programma GAME.",
    "I dati del gioco non sono in questa cartella: manca %s.\n\nAvvia il setup dalla cartella del gioco.",
    "Quenor Demo: calcio a quattro.\n\nGioca avvia il gioco nella risoluzione scelta nell'elenco; Cambia "
    "risoluzione prova quali risoluzioni questo schermo pu\xF2 mostrare. Nel gioco i men\xF9 si usano con il mouse; "
    "in partita le frecce della tastiera muovono il giocatore, A tira, S scatta, D passa, Esc mette in pausa e "
    "Spazio conferma.\n\nIl leggimi del gioco, README.md, \xE8 nella cartella dei sorgenti.",
    "Non \xE8 stato disinstallato nulla: il gioco non \xE8 stato installato da un programma di installazione, e "
    "qui non ce n'\xE8 uno che lo rimuova.\n\nI suoi dati restano in %s; cancella quella cartella per rimuovere "
    "il gioco.",
    "Da qui non si avvia nessun esplora risorse.\n\nI dati del gioco sono in %s.",
    "Le risoluzioni sono state provate. Questo schermo pu\xF2 mostrare: %s.\n\nScegline una nell'elenco accanto "
    "al pulsante.",
    "Le risoluzioni sono state provate: questo schermo non ne pu\xF2 mostrare nessuna. Il gioco prover\xE0 640x480.",
    "DirectX %d.0 \xE8 installato: al gioco non serve altro.",
}};

// The picture: a floodlit pitch under a night sky, a ball on the centre spot.
PictureDef Picture() {
    // The size matches the dialogs' picture item: with base units of 6 by 13 pixels, 171 by 128
    // dialog units come to about 256 by 208 pixels.
    constexpr int W = 256, H = 208;
    // The name must stay equal to the one in the Bitmap item that Dialog adds. Pixels are
    // 0xAARRGGBB, row by row from the top.
    PictureDef p{"#118", W, H, std::vector<uint32_t>(size_t(W * H))};
    // Drops points outside the picture, which the touch lines below rely on. Later calls paint
    // over earlier ones, so the shapes are drawn from back to front.
    auto put = [&](int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < W && y < H) p.Pixels[size_t(y * W + x)] = c;
    };
    const int horizon = 70;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            uint32_t c;
            if (y < horizon) {
                // The sky brightens downwards: blue goes from 40 in row 0 to 40 + 69 * 60 / 70 =
                // 99 in row 69, just above the pitch.
                int b = 40 + y * 60 / horizon;
                c = 0xFF000000u | uint32_t(10 + y / 4) << 16 | uint32_t(20 + y / 3) << 8 | uint32_t(b);
            } else {
                // Bands of 14 rows alternate from the horizon down: rows 70 to 83 are light, 84 to
                // 97 dark.
                bool stripe = ((y - horizon) / 14) % 2 == 0;
                c = stripe ? 0xFF2E8B3Au : 0xFF26782Fu;
            }
            put(x, y, c);
        }
    // Touch lines and the halfway line in perspective.
    for (int y = horizon + 4; y < H - 4; ++y) {
        // Runs from 0 in row 74 to 129 / 130 in row 203, the last one drawn.
        float t = float(y - horizon - 4) / float(H - horizon - 8);
        // Half the pitch's width in pixels, 70 at the far end and 179 at the near one. Beyond
        // about 128 the touch lines leave the picture at its sides and put drops them.
        int half = int(70 + t * 110);
        put(W / 2 - half, y, 0xFFFFFFFFu);
        put(W / 2 + half, y, 0xFFFFFFFFu);
        put(W / 2, y, 0xFFFFFFFFu);
    }
    // The far goal line spans the same 70 pixels each way as the touch lines' first row, so the
    // corners meet.
    for (int x = W / 2 - 70; x <= W / 2 + 70; ++x) put(x, horizon + 4, 0xFFFFFFFFu);
    // The centre circle, flattened.
    const int cy = (horizon + H) / 2;
    // One-degree steps are at most 36 * 3.14 / 180, about 0.63 pixels, apart, so the outline has
    // no gaps; a larger radius may need finer steps.
    for (int a = 0; a < 360; ++a) {
        float r = float(a) * 3.14159265f / 180.0f;
        put(W / 2 + int(std::cos(r) * 36), cy + int(std::sin(r) * 14), 0xFFFFFFFFu);
    }
    // The ball.
    for (int y = -7; y <= 7; ++y)
        for (int x = -7; x <= 7; ++x)
            if (x * x + y * y <= 49) put(W / 2 + x, cy - 4 + y, (x + y) % 5 == 0 ? 0xFF202020u : 0xFFF4F4F4u);
    // Floodlights.
    for (int side = 0; side < 2; ++side) {
        // The masts stand 24 pixels from the left edge and at x = 232.
        int fx = side ? W - 24 : 24;
        for (int y = 12; y < horizon; ++y) put(fx, y, 0xFFB0B0B0u);
        // The lamps, 13 pixels wide and 8 high, come after the masts and cover their top two rows.
        for (int y = 6; y < 14; ++y)
            for (int x = -6; x <= 6; ++x) put(fx + x, y, 0xFFFFF4C0u);
    }
    return p;
}

// Builds a dialog 185 units wide and cy high, with the picture first and the given controls below
// it. The picture's 171 units leave a margin of 7 on either side, and it ends at 135, so controls
// start at 142.
DlgTemplate Dialog(int id, int cy, std::vector<DlgItem> buttons) {
    DlgTemplate t{id, nullptr, nullptr, "MS Sans Serif", 8, 185, cy, {}};
    t.Items.push_back({DlgCtl::Bitmap, "#118", -1, 7, 7, 171, 128});
    for (DlgItem& b : buttons) t.Items.push_back(b);
    return t;
}

PlatResources Build() {
    PlatResources r;
    // Sets 200 to 500 all share the Italian texts, each under its own numbers, so a text can be
    // looked up under any of the five language bases. A new translation replaces one pointer here.
    const TextSet* sets[5] = {&kEnglish, &kItalian, &kItalian, &kItalian, &kItalian};
    // A text's number is its set's base plus its offset: s = 1 and i = 17 give 200 + 41 = 241, the
    // Italian text for an incomplete installation. That makes 125 entries in all.
    for (int s = 0; s < 5; ++s)
        for (int i = 0; i < kTexts; ++i) r.Strings.push_back({UINT(100 * (s + 1) + kOffsets[i]), sets[s]->Texts[i]});
    // The labels are set from the language set when a dialog opens.
    r.Dialogs.push_back(Dialog(116, 290,
                               {{DlgCtl::DefButton, "", 5001, 7, 142, 171, 20},
                                {DlgCtl::Button, "", 5002, 7, 166, 171, 20},
                                {DlgCtl::Button, "", 5003, 7, 190, 171, 20, WS_DISABLED},
                                {DlgCtl::Button, "", 5004, 7, 214, 171, 20},
                                {DlgCtl::Button, "", 5005, 7, 238, 171, 20},
                                {DlgCtl::Button, "", 5006, 7, 262, 171, 20}}));
    // Uses the same button numbers as dialog 116 but in another order, so a handler must go by the
    // number and not the position. Rows are 24 units apart; the second is shared by button 5006,
    // from 7 to 89, and the list 1002, from 92 to 178, which ends level with the full-width
    // buttons.
    r.Dialogs.push_back(Dialog(117, 291,
                               {{DlgCtl::DefButton, "", 5001, 7, 142, 171, 20},
                                {DlgCtl::Button, "", 5006, 7, 166, 82, 20},
                                {DlgCtl::DropList, "", 1002, 92, 168, 86, 60},
                                {DlgCtl::Button, "", 5002, 7, 190, 171, 20},
                                {DlgCtl::Button, "", 5003, 7, 214, 171, 20},
                                {DlgCtl::Button, "", 5004, 7, 238, 171, 20},
                                {DlgCtl::Button, "", 5005, 7, 262, 171, 20}}));
    r.Bitmaps.push_back(Picture());
    return r;
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference; later calls return the same object without drawing the picture again.
const PlatResources& SetupResources() {
    static const PlatResources r = Build();
    return r;
}
