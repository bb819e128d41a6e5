// The dialog host on GTK 3: each dialog is a native window whose widgets
// mirror the controls' data; what the user does there is posted as the same
// WM_COMMAND a script step posts. Texts are Latin-1 inside the programs and
// UTF-8 in GTK: they are converted here, at the edge. A library of its own,
// which only the dialog programs and what tests it link.
#ifdef QUENOR_HAVE_GTK
#include <gtk/gtk.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/ddraw.h"
#include "platform/dialog_internal.h"
#include "platform/win32_internal.h"

namespace {

// Shows the programs' dialogs, menus, message boxes and file choosers as GTK 3 windows, and feeds
// what the user does back into the Win32-style message queue. The control data (WindowObj) is the
// master copy: a change by the program is pushed into the widget by Sync, while a change by the
// user is written into the control by a signal handler, which then posts a command. The flag
// guard_ separates the two directions, since GTK emits the same signals for both. Idle turns the
// GTK loop and plays the script's steps, which a pace or a gate file can hold back. A static
// object at the end registers the factory under either build.
std::string ToUtf8(const std::string& latin1) { return PlatLatin1ToUtf8(latin1); }
std::string ToLatin1(const char* utf8) { return utf8 ? PlatUtf8ToLatin1(utf8) : std::string(); }

// "&Ok" is a mnemonic: GTK writes it "_Ok" (a literal "_" doubles).
std::string Mnemonic(const std::string& text) {
    // The doubled ampersand is tested before the single one, so "Save && &Quit" becomes "Save &
    // _Quit". Encoding comes last, which is harmless to the markers because "&" and "_" are the
    // same single byte in Latin-1 and in UTF-8.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_') out += "__";
        else if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') {
            out += '&';
            ++i;
        } else if (text[i] == '&') out += '_';
        else out += text[i];
    }
    return ToUtf8(out);
}

GdkPixbuf* Picture(const PictureDef* p) {
    // A missing or empty picture gives null, and so does a failed allocation; AddControl then
    // makes an empty image. Otherwise the caller owns the returned reference and must drop it.
    if (!p || p->Width <= 0 || p->Height <= 0) return nullptr;
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, p->Width, p->Height);
    if (!pb) return nullptr;
    guchar* px = gdk_pixbuf_get_pixels(pb);
    // Rows may be padded, so each one is found by the stride and not by four times the width.
    int stride = gdk_pixbuf_get_rowstride(pb);
    for (int y = 0; y < p->Height; ++y)
        for (int x = 0; x < p->Width; ++x) {
            // A pixel is one 32-bit word with alpha on top, then red, green and blue, while GDK
            // wants the bytes as red, green, blue, alpha. So 0x80FF4000 is stored as FF, 40, 00,
            // 80.
            uint32_t v = p->Pixels[static_cast<size_t>(y * p->Width + x)];
            guchar* d = px + y * stride + x * 4;
            d[0] = static_cast<guchar>(v >> 16);
            d[1] = static_cast<guchar>(v >> 8);
            d[2] = static_cast<guchar>(v);
            d[3] = static_cast<guchar>(v >> 24);
        }
    return pb;
}

// The response of a file chooser that the script answered with a file.
constexpr int kScriptedPick = 1001;

int PaceMs() {
    // Zero means no pace: that is the result when the variable is unset and also when it does not
    // start with a number.
    const char* v = std::getenv("QUENOR_DIALOG_PACE_MS");
    return v ? std::atoi(v) : 0;
}

// A program that photographs the windows between the script's actions (a
// test) sets QUENOR_DIALOG_GATE to a file of its own. Before each scripted
// action (a step, or a message box's or file chooser's answer) this program
// shows all it has done, writes how many actions it has taken to that file
// with ".done" added, and goes on only once the gate file holds more bytes
// than that: the other program adds one byte per action it lets go, when it
// has seen what it waited for. A pace of time cannot do this on a loaded
// machine, where either side may fall behind.
const char* GateFile() {
    const char* v = std::getenv("QUENOR_DIALOG_GATE");
    // A variable set to nothing counts as unset, so callers need to test only for null.
    return v && *v ? v : nullptr;
}

// The longest wait for the gate: the other program has gone or hangs.
constexpr auto kGateWait = std::chrono::minutes(2);

// Writes the count of actions taken, whole (a temporary renamed over it).
void GateReport(const char* gate, int taken) {
    const std::string done = std::string(gate) + ".done";
    // The count goes to a side file first and takes its real name only after a successful close. A
    // program polling the ".done" file therefore finds the old count or the new one, not a
    // half-written line.
    const std::string tmp = done + ".tmp";
    if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fprintf(f, "%d\n", taken);
        const bool ok = std::fclose(f) == 0;
        if (ok) std::rename(tmp.c_str(), done.c_str());
    }
}

bool GateOpen(const char* gate, int taken) {
    struct stat st {};
    // A gate file that does not exist yet is a closed gate. The size is compared with the actions
    // already taken: with none taken one byte opens it, and with two taken it needs a third.
    return ::stat(gate, &st) == 0 && st.st_size > taken;
}

// Desktop dialogs place every control in its template rectangle; GTK's
// theme gives entries, buttons and combo boxes minimum sizes (padding,
// heights) that would push them over their neighbours. Inside our dialogs
// they shrink to what their text needs.
constexpr const char* kDialogCss =
    ".quenor-dialog button { min-height: 0; min-width: 0; padding: 0 4px; }"
    ".quenor-dialog entry { min-height: 0; min-width: 0; padding-top: 0; padding-bottom: 0; }"
    ".quenor-dialog combobox button, .quenor-dialog combobox entry { padding-top: 0; padding-bottom: 0; }"
    ".quenor-dialog combobox arrow { min-height: 0; min-width: 10px; }";

// The dialog base units of the font in use: a dialog unit is a quarter of
// the average character width across and an eighth of the height down, the
// average taken over the 52 letters as the desktop does.
struct BaseUnits {
    // These values stand when the font cannot be measured.
    int Cx = 6, Cy = 13;
    // Adding half the divisor rounds to the nearest pixel instead of down. With a base width of 6,
    // 50 units give (300 + 2) / 4 = 75 pixels.
    int X(int dlu) const { return (dlu * Cx + 2) / 4; }
    // With a base height of 13, 14 units give (182 + 4) / 8 = 23 pixels.
    int Y(int dlu) const { return (dlu * Cy + 4) / 8; }
};

// Lays out the 52 letters in the widget's own font and derives the base units from the pixel size
// of that line. The widget needs no window on the screen for this.
BaseUnits MeasureFont(GtkWidget* widget) {
    BaseUnits u;
    PangoLayout* layout =
        gtk_widget_create_pango_layout(widget, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    g_object_unref(layout);
    if (w > 0 && h > 0) {
        // Divides the width by 52 in two steps so that the result is rounded: a line of 340 pixels
        // gives 340 / 26 = 13, then (13 + 1) / 2 = 7, where a plain division would give 6.
        u.Cx = (w / 26 + 1) / 2;
        u.Cy = h;
    }
    return u;
}

// The backend proper. It keeps maps from window handles to widgets, and each control's widget
// carries its handle and a pointer to this object as GObject data, because the signal handlers are
// captureless functions and can reach the state in no other way. It must therefore outlive its
// widgets.
class GtkDialogs : public DialogBackend {
public:
    // The first step, too, comes one pace after the program starts.
    GtkDialogs() : lastStep_(std::chrono::steady_clock::now()) {
        css_ = gtk_css_provider_new();
        // The rules are added for the whole screen, but each selector starts with the class that
        // DialogCreated gives its windows, so message boxes and file choosers keep the theme's
        // sizes.
        gtk_css_provider_load_from_data(css_, kDialogCss, -1, nullptr);
        if (GdkScreen* screen = gdk_screen_get_default())
            gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(css_),
                                                      GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        // Full-screen modes larger than the monitor cannot be shown.
        GdkDisplay* display = gdk_display_get_default();
        // A display need not name a primary monitor; the first one listed then sets the limit.
        // With no monitor at all no limit is set.
        GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
        if (!monitor && display && gdk_display_get_n_monitors(display) > 0)
            monitor = gdk_display_get_monitor(display, 0);
        if (monitor) {
            GdkRectangle r{};
            gdk_monitor_get_geometry(monitor, &r);
            PlatDDrawSetDisplayLimit(static_cast<DWORD>(r.width), static_cast<DWORD>(r.height));
        }
    }
    ~GtkDialogs() override {
        // The windows go first and the loop is drained while this object still exists, since
        // handlers run by those last events read it through the widgets' data.
        for (auto& [h, win] : windows_) gtk_widget_destroy(win);
        Drain();
        g_object_unref(css_);
        PlatDDrawSetDisplayLimit(0, 0);
    }

    // One turn of the program's message loop. While the script has steps left it plays exactly one
    // per call, after the pace or gate, so the program can handle the messages of one step before
    // the next. Without a script, or before control is the user's, it runs GTK events instead.
    void Idle(bool wait) override {
        // What GTK has pending is handled before the script is looked at, so a step acts on
        // windows that are up to date.
        Drain();
        if (PlatDialogScriptDone()) {
            // The script has run out after at least one step, so the run ends here instead of
            // waiting for a user. A program that had no script has this flag unset and goes on to
            // wait for events.
            if (scripted_) {
                PlatDialogScriptFinished();
                return;
            }
            // What the drained events posted (a menu item a click chose posts
            // its command on the button's release, with no event after it)
            // is taken now, not after the next event.
            if (PlatMessagesWaiting()) return;
            // With wait set this blocks until GTK has something to do, which is why the posted
            // messages are checked just before: they are not GTK events and would not wake it.
            gtk_main_iteration_do(wait ? TRUE : FALSE);
            return;
        }
        // Set at the first step and not cleared afterwards, so message boxes and file choosers
        // opened after the last step are still answered without a user.
        scripted_ = true;
        Pace();
        PlatDialogScriptStep();
    }

    void WindowCreated(HWND wnd) override {
        WindowObj* w = PlatFindWindow(wnd);
        if (!w || !w->Menu) return;  // only a window with a menu shows anything
        GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(win), ToUtf8(w->Title).c_str());
        gtk_window_set_default_size(GTK_WINDOW(win), 480, 320);
        GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
        GtkWidget* bar = gtk_menu_bar_new();
        // The bar is filled before the window is shown; BuildMenu also records each command's
        // widget, which MenuChanged needs to find it again.
        BuildMenu(wnd, bar, PlatMenuItems(w->Menu));
        gtk_box_pack_start(GTK_BOX(box), bar, FALSE, FALSE, 0);
        gtk_container_add(GTK_CONTAINER(win), box);
        // Returning TRUE keeps GTK from destroying the window itself. The program gets WM_CLOSE
        // and decides, and the entry in the window map stays valid meanwhile.
        g_signal_connect(win, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                             PostMessage(static_cast<HWND>(data), WM_CLOSE, 0, 0);
                             return TRUE;
                         }),
                         wnd);
        windows_[wnd] = win;
        gtk_widget_show_all(win);
    }

    // Brings the widgets of a menu to the program's flags. The guard is up for the whole pass,
    // because setting a check mark emits "activate" just as a click does and would post the
    // command.
    void MenuChanged(HMENU menu) override {
        guard_ = true;
        for (const MenuObjItem* item : PlatMenuItems(menu)) {
            MenuItemView v = PlatMenuItemView(item);
            auto it = menuWidgets_.find(v.Id);
            // Only command items are recorded by id, so an item without a widget of its own is
            // passed over.
            if (it == menuWidgets_.end()) continue;
            // An item may become checkable only after its menu was built. The plain widget is
            // destroyed by the exchange, so the map must take the new pointer before the lines
            // below use it.
            if (v.Checkable && !GTK_IS_CHECK_MENU_ITEM(it->second)) it->second = MakeCheckItem(it->second);
            gtk_widget_set_sensitive(it->second, !(v.Flags & (MF_GRAYED | MF_DISABLED)));
            if (GTK_IS_CHECK_MENU_ITEM(it->second))
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(it->second), (v.Flags & MF_CHECKED) != 0);
        }
        guard_ = false;
    }

    // Builds the dialog's window and widgets but does not show them; DialogShown does that. The
    // order matters: the base units are measured before any control is placed, and the values are
    // filled in after all widgets exist.
    void DialogCreated(HWND dlg) override {
        WindowObj* d = PlatFindWindow(dlg);
        if (!d) return;
        GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_title(GTK_WINDOW(win), ToUtf8(d->Title).c_str());
        gtk_window_set_resizable(GTK_WINDOW(win), FALSE);
        gtk_style_context_add_class(gtk_widget_get_style_context(win), "quenor-dialog");
        // Held in a member that each new dialog overwrites; AddControl reads it for the controls
        // made below.
        units_ = MeasureFont(win);
        // A modal dialog keeps the user off its owner until it ends.
        if (GtkWindow* owner = Parent(d->Owner)) gtk_window_set_transient_for(GTK_WINDOW(win), owner);
        gtk_window_set_modal(GTK_WINDOW(win), d->Modal);
        gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER);
        // A layout, unlike a fixed container, does not grow to its children:
        // the window keeps the template's size.
        GtkWidget* fixed = gtk_layout_new(nullptr, nullptr);
        const DlgTemplate* t = d->Template;
        // The template gives the size in dialog units, which are converted with the measured font.
        // A dialog without a template has its size in pixels already.
        gtk_widget_set_size_request(fixed, t ? units_.X(t->Cx) : d->Cx, t ? units_.Y(t->Cy) : d->Cy);
        gtk_container_add(GTK_CONTAINER(win), fixed);
        GList* chain = nullptr;
        for (size_t i = 0; i < d->Children.size(); ++i) {
            // Children and template items are matched by index, so both lists must be in the same
            // order. A child beyond the template's end gets no item and is placed by its own pixel
            // rectangle.
            const DlgItem* item = t && i < t->Items.size() ? &t->Items[i] : nullptr;
            if (GtkWidget* w = AddControl(fixed, d->Children[i], item)) chain = g_list_append(chain, w);
        }
        // Tab moves between the controls in template order.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        gtk_container_set_focus_chain(GTK_CONTAINER(fixed), chain);
        G_GNUC_END_IGNORE_DEPRECATIONS
        g_list_free(chain);
        g_signal_connect(win, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                             // The close box is the cancel command.
                             HWND h = static_cast<HWND>(data);
                             // The window stays open until the program handles the command and
                             // ends the dialog.
                             PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                             return TRUE;
                         }),
                         dlg);
        // The window's handler runs before GTK passes the key to the focused widget, so Enter and
        // Escape are caught even while an entry has the focus. Every other key returns FALSE and
        // goes the usual way.
        g_signal_connect(win, "key-press-event",
                         G_CALLBACK(+[](GtkWidget* w, GdkEventKey* e, gpointer data) -> gboolean {
                             return DialogKey(GTK_WINDOW(w), e, static_cast<HWND>(data));
                         }),
                         dlg);
        windows_[dlg] = win;
        // Filling entries, lists and check boxes emits the signals a user's change would. Without
        // the guard each new dialog would start by posting commands for its own initial values.
        guard_ = true;
        for (HWND c : d->Children) Sync(c);
        guard_ = false;
    }

    void DialogShown(HWND dlg) override {
        auto it = windows_.find(dlg);
        if (it == windows_.end()) return;
        gtk_widget_show_all(it->second);
        gtk_window_present(GTK_WINDOW(it->second));
        // Lets GTK map and lay out the window before the caller goes on.
        Drain();
    }

    void DialogDestroyed(HWND dlg) override {
        // The controls' entries can be found only through the dialog's child list, so they are
        // dropped while the dialog can still be looked up. The widgets themselves go with the
        // window below.
        WindowObj* d = PlatFindWindow(dlg);
        if (d)
            for (HWND c : d->Children) {
                widgets_.erase(c);
                places_.erase(c);
            }
        auto it = windows_.find(dlg);
        if (it == windows_.end()) return;
        gtk_widget_destroy(it->second);
        windows_.erase(it);
        Drain();
    }

    void ControlChanged(HWND ctl) override {
        guard_ = true;
        Sync(ctl);
        guard_ = false;
    }

    // Shows the box and runs a loop of its own until it is answered, so the caller is held here.
    // The type packs the icon in bits 4 to 7 and the button set in the low four; the buttons'
    // responses are the Win32 ids, so the result needs no translation.
    int MessageBox(HWND owner, const std::string& text, const std::string& caption, UINT type) override {
        GtkButtonsType buttons = GTK_BUTTONS_NONE;
        GtkMessageType kind = GTK_MESSAGE_INFO;
        if ((type & 0xF0) == MB_ICONSTOP) kind = GTK_MESSAGE_ERROR;
        else if ((type & 0xF0) == MB_ICONEXCLAMATION) kind = GTK_MESSAGE_WARNING;
        else if ((type & 0xF0) == MB_ICONQUESTION) kind = GTK_MESSAGE_QUESTION;
        GtkWidget* box =
            gtk_message_dialog_new(Parent(owner), GTK_DIALOG_MODAL, kind, buttons, "%s", ToUtf8(text).c_str());
        gtk_window_set_title(GTK_WINDOW(box), ToUtf8(caption).c_str());
        switch (type & 0xF) {
        case MB_OKCANCEL: gtk_dialog_add_buttons(GTK_DIALOG(box), "OK", IDOK, "Cancel", IDCANCEL, nullptr); break;
        case MB_YESNO: gtk_dialog_add_buttons(GTK_DIALOG(box), "_Yes", IDYES, "_No", IDNO, nullptr); break;
        case MB_YESNOCANCEL:
            gtk_dialog_add_buttons(GTK_DIALOG(box), "_Yes", IDYES, "_No", IDNO, "Cancel", IDCANCEL, nullptr);
            break;
        case MB_RETRYCANCEL: gtk_dialog_add_buttons(GTK_DIALOG(box), "_Retry", 4, "Cancel", IDCANCEL, nullptr); break;
        default: gtk_dialog_add_buttons(GTK_DIALOG(box), "OK", IDOK, nullptr); break;
        }
        gtk_dialog_set_default_response(GTK_DIALOG(box), PlatMessageBoxDefault(type));
        int answer = 0;
        // The first test covers a script already under way or finished, the second one whose first
        // step has not been played yet.
        if (scripted_ || !PlatDialogScriptDone()) {
            // The script answers: the box is shown for the pace, then answered.
            if (!PlatDialogScriptTakeAnswer(type, answer)) answer = PlatMessageBoxDefault(type);
            RespondLater(box, answer);
        }
        int r = gtk_dialog_run(GTK_DIALOG(box));
        gtk_widget_destroy(box);
        Drain();
        // The buttons have positive ids, while GTK reports a closed box by a negative response. A
        // box with only OK then answers IDOK, and every other set answers IDCANCEL, even one that
        // has no Cancel button.
        if (r < 0) r = (type & 0xF) == MB_OK ? IDOK : IDCANCEL;
        return r;
    }

    // Runs the chooser and returns true with a path only when a file was picked. The path comes
    // from the script when it named one, otherwise from the chooser; on a cancel the caller's
    // string is left as it was.
    bool OpenFile(const OPENFILENAMEA& ofn, std::string& path) override {
        GtkWidget* chooser = gtk_file_chooser_dialog_new(ToUtf8(ofn.lpstrTitle ? ofn.lpstrTitle : "Open").c_str(),
                                                         Parent(ofn.hwndOwner), GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                         GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
        gtk_window_set_default_size(GTK_WINDOW(chooser), 640, 420);
        // The filter list: pairs of "name", "pattern;pattern", ended by an empty name.
        for (const char* p = ofn.lpstrFilter; p && *p;) {
            const char* name = p;
            const char* pattern = name + std::strlen(name) + 1;
            GtkFileFilter* f = gtk_file_filter_new();
            gtk_file_filter_set_name(f, ToUtf8(name).c_str());
            std::string pats = pattern;
            size_t start = 0;
            // The comparison includes the end, so a list ending in ";" yields one last empty
            // piece, which is skipped, and the loop still stops.
            while (start <= pats.size()) {
                size_t semi = pats.find(';', start);
                std::string one = pats.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
                // On Windows "*.*" means every file, but as a GTK pattern it would ask for a dot
                // in the name, so it is replaced by "*".
                if (!one.empty()) gtk_file_filter_add_pattern(f, one == "*.*" ? "*" : one.c_str());
                if (semi == std::string::npos) break;
                start = semi + 1;
            }
            gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(chooser), f);
            p = pattern + std::strlen(pattern) + 1;
        }
        if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir)
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), ofn.lpstrInitialDir);
        else if (char* cwd = g_get_current_dir()) {
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), cwd);
            g_free(cwd);
        }
        if (scripted_ || !PlatDialogScriptDone()) {
            std::string want;
            // Starts as cancelled, so a script that has no file to offer closes the chooser with
            // no choice.
            bool cancelled = true;
            if (PlatDialogScriptTakeFile(want, cancelled) && !cancelled) {
                gtk_file_chooser_set_filename(GTK_FILE_CHOOSER(chooser), want.c_str());
                // The path is kept here because the chooser may not have taken up the selection by
                // the time the answer arrives.
                pickedByScript_ = want;
                // Not an accepting response: the chooser would hold that
                // back until it had listed the folder and found the file.
                RespondLater(chooser, kScriptedPick);
            } else {
                RespondLater(chooser, GTK_RESPONSE_CANCEL);
            }
        }
        int r = gtk_dialog_run(GTK_DIALOG(chooser));
        bool ok = false;
        if (r == GTK_RESPONSE_ACCEPT || r == kScriptedPick) {
            // The script's path goes before the chooser's own, whichever of the two responses
            // came.
            if (!pickedByScript_.empty()) {
                path = pickedByScript_;
                ok = true;
            } else if (char* f = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser))) {
                path = f;
                g_free(f);
                ok = true;
            }
        }
        // Cleared after each chooser, or the next file a user picks would be replaced by the
        // script's old one.
        pickedByScript_.clear();
        gtk_widget_destroy(chooser);
        Drain();
        return ok;
    }

    // Reports, for each control, where it was placed, where the template wanted it and how much
    // room its text needs, all in pixels, so that a caller can find overlapping or cut-off
    // controls. Controls without a widget are left out.
    std::vector<PlatControlPlace> Layout(HWND dlg) override {
        std::vector<PlatControlPlace> out;
        WindowObj* d = PlatFindWindow(dlg);
        if (!d) return out;
        // Sizes are given out by the GTK loop, so pending layout work is finished before they are
        // read.
        Drain();
        for (HWND c : d->Children) {
            auto it = widgets_.find(c);
            WindowObj* o = PlatFindWindow(c);
            if (it == widgets_.end() || !o) continue;
            GtkWidget* w = it->second;
            GtkAllocation a{};
            gtk_widget_get_allocation(w, &a);
            PlatControlPlace p{};
            p.Ctl = c;
            p.Kind = o->Kind;
            p.Place = RECT{a.x, a.y, a.x + a.width, a.y + a.height};
            const GdkRectangle& want = places_[c];
            p.Template = RECT{want.x, want.y, want.x + want.width, want.y + want.height};
            // What the widget needs to show its text whole.
            int minW = 0, natW = 0, minH = 0, natH = 0;
            gtk_widget_get_preferred_width(w, &minW, &natW);
            gtk_widget_get_preferred_height_for_width(w, a.width, &minH, &natH);
            if (o->Kind == DlgCtl::Static) {
                // A wrapped label needs the height of its lines at its width.
                p.NeedW = 0;
                p.NeedH = natH;
                // The label's own layout is already wrapped to its width, so its pixel width is
                // that of the widest line and not of the whole text on one line.
                PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(w));
                int lw = 0, lh = 0;
                pango_layout_get_pixel_size(layout, &lw, &lh);
                p.NeedW = lw;
            } else if (o->Kind == DlgCtl::Button || o->Kind == DlgCtl::DefButton || o->Kind == DlgCtl::CheckBox ||
                       o->Kind == DlgCtl::DropList) {
                // Buttons and drop lists report their natural size, since at less than that their
                // text may be cut short. The remaining kinds can scroll or clip, so the minimum
                // size is enough for them.
                p.NeedW = natW;
                p.NeedH = natH;
            } else {
                p.NeedW = minW;
                p.NeedH = minH;
            }
            out.push_back(p);
        }
        return out;
    }

    // Sends a made-up key press straight to the dialog's window, through the same handlers as a
    // real one, and tells whether anything took it. It is false for a dialog that has no window on
    // the display yet.
    bool PressKey(HWND dlg, unsigned keyval) override {
        auto it = windows_.find(dlg);
        GdkWindow* gw = it == windows_.end() ? nullptr : gtk_widget_get_window(it->second);
        if (!gw) return false;
        GdkEvent* e = gdk_event_new(GDK_KEY_PRESS);
        // The event owns a reference to its window, which gdk_event_free drops, so one is taken
        // for it here.
        e->key.window = GDK_WINDOW(g_object_ref(gw));
        e->key.send_event = TRUE;
        e->key.time = GDK_CURRENT_TIME;
        e->key.keyval = keyval;
        // GTK expects a key event to name the keyboard it came from.
        if (GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(gw)))
            gdk_event_set_device(e, gdk_seat_get_keyboard(seat));
        const bool handled = gtk_widget_event(it->second, e) != FALSE;
        gdk_event_free(e);
        return handled;
    }

    // Saves the dialog's window as a PNG. False when the dialog is unknown, has not been realized,
    // or the picture cannot be read or written.
    bool Photograph(HWND dlg, const std::string& png) override {
        auto it = windows_.find(dlg);
        if (it == windows_.end()) return false;
        // Pending drawing is done first, so the picture shows the current state.
        Drain();
        GdkWindow* gw = gtk_widget_get_window(it->second);
        if (!gw) return false;
        GdkPixbuf* pb = gdk_pixbuf_get_from_window(gw, 0, 0, gdk_window_get_width(gw), gdk_window_get_height(gw));
        if (!pb) return false;
        const bool ok = gdk_pixbuf_save(pb, png.c_str(), "png", nullptr, nullptr) != FALSE;
        g_object_unref(pb);
        return ok;
    }

    void Beep(UINT) override {
        if (GdkDisplay* d = gdk_display_get_default()) gdk_display_beep(d);
    }

private:
    // Top-level windows and dialogs; controls are kept apart in widgets_. Sync relies on that to
    // tell the two kinds of handle from each other.
    std::map<HWND, GtkWidget*> windows_;
    std::map<HWND, GdkRectangle> places_;  // the template rectangles in pixels
    GtkCssProvider* css_ = nullptr;
    BaseUnits units_;
    std::map<HWND, GtkWidget*> widgets_;
    // Keyed by command id alone, so MenuChanged needs no window to find an item.
    std::map<int, GtkWidget*> menuWidgets_;
    // A flag, not a counter: the first section that ends clears it, so guarded sections must not
    // be nested.
    bool guard_ = false;  // set while the program changes widgets itself
    bool scripted_ = false;
    // Set only while a chooser answered by the script is open; empty means that the user's choice
    // counts.
    std::string pickedByScript_;
    // When the last paced wait ended, from which the next step's time is counted.
    std::chrono::steady_clock::time_point lastStep_{};
    int gateTaken_ = 0;  // the actions the gate let go

    static void Drain() {
        while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
    }

    // With QUENOR_DIALOG_PACE_MS set, script steps come that far apart, so a
    // person can see each state; with QUENOR_DIALOG_GATE set, each waits for
    // its gate.
    void Pace() {
        // The gate goes before the pace: with both variables set the pace is ignored for steps.
        if (const char* gate = GateFile()) {
            AwaitGate(gate);
            return;
        }
        const int pace = PaceMs();
        if (pace <= 0) return;
        // The time counts from the end of the last wait, so what a step itself took is part of the
        // pace: at 500 ms, a step that took 200 ms is followed by a wait of about 300.
        auto due = lastStep_ + std::chrono::milliseconds(pace);
        while (std::chrono::steady_clock::now() < due) {
            // Events are still handled every 10 ms, so the windows redraw and react while the
            // script waits.
            Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        lastStep_ = std::chrono::steady_clock::now();
    }

    // Shows what the actions so far did, says how many there were, and waits
    // for the gate to let the next one go.
    void AwaitGate(const char* gate) {
        // The count may be written only when the screen shows the result, because the other
        // program photographs as soon as it reads it. So the events are run, the windows painted
        // and the display synchronized, and only then comes the report.
        Drain();
        Painted();
        if (GdkDisplay* d = gdk_display_get_default()) gdk_display_sync(d);  // the server has it all
        GateReport(gate, gateTaken_);
        const auto until = std::chrono::steady_clock::now() + kGateWait;
        while (!GateOpen(gate, gateTaken_)) {
            if (std::chrono::steady_clock::now() > until) {
                std::fprintf(stderr, "dialog script: action %d waited %d s for its gate %s; ending\n", gateTaken_ + 1,
                             static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(kGateWait).count()),
                             gate);
                // Ends the whole program with a failure code, so a stuck run is not mistaken for
                // one that passed.
                PlatExit(2);
            }
            Drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Counted only once the gate has opened, so the number reported before an action is that
        // of the actions let go before it. The first action reports 0 and the second reports 1.
        ++gateTaken_;
    }

    // Runs the loop until every shown window has drawn once more (at most
    // five seconds), so that what the actions did is on the screen.
    static void Painted() {
        // One set holds the clocks to wait for, the other those that have painted since; the wait
        // is over when they are equal in size. Sets are used so that a clock painting twice still
        // counts once.
        std::set<GdkFrameClock*> clocks, painted;
        std::vector<std::pair<GdkFrameClock*, gulong>> handlers;
        GList* tops = gtk_window_list_toplevels();
        for (GList* t = tops; t; t = t->next) {
            GtkWidget* w = GTK_WIDGET(t->data);
            // A window that is not on the screen will not paint, so it is not waited for.
            GdkFrameClock* clock = gtk_widget_get_mapped(w) ? gtk_widget_get_frame_clock(w) : nullptr;
            if (!clock) continue;
            // Asked for before the clock is checked for a repeat, so every shown window is
            // redrawn. A window with nothing to change might otherwise not paint, and the wait
            // would run to its limit.
            gtk_widget_queue_draw(w);
            if (!clocks.insert(clock).second) continue;
            handlers.emplace_back(
                clock, g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock* c, gpointer data) {
                                            static_cast<std::set<GdkFrameClock*>*>(data)->insert(c);
                                        }),
                                        &painted));
        }
        g_list_free(tops);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (painted.size() < clocks.size() && std::chrono::steady_clock::now() < until) {
            if (!gtk_main_iteration_do(FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The handlers point at a local set, so they must be gone before this function returns; a
        // later paint would write to memory no longer in use.
        for (auto& [clock, id] : handlers) g_signal_handler_disconnect(clock, id);
        Drain();
    }

    // Answers a dialog from the main loop instead of at once. The callers have not entered
    // gtk_dialog_run yet, and a response sent before it listens would be lost and leave the box
    // open.
    void RespondLater(GtkWidget* dialog, int response) {
        struct Later {
            GtkWidget* Dialog;
            int Response;
        };
        // Owned by the callback, which deletes it after answering; each callback removes itself
        // and so runs once.
        auto* later = new Later{dialog, response};
        if (GateFile()) {
            // Answered once the box is shown and its gate lets the answer go.
            g_idle_add(
                +[](gpointer data) -> gboolean {
                    auto* l = static_cast<Later*>(data);
                    auto* self = static_cast<GtkDialogs*>(g_object_get_data(G_OBJECT(l->Dialog), "quenor-backend"));
                    self->AwaitGate(GateFile());
                    gtk_dialog_response(GTK_DIALOG(l->Dialog), l->Response);
                    delete l;
                    return G_SOURCE_REMOVE;
                },
                later);
            // Set after the idle call is queued but before it can run, since it runs only when the
            // loop turns. Message boxes and choosers do not get this pointer elsewhere.
            g_object_set_data(G_OBJECT(dialog), "quenor-backend", this);
            return;
        }
        g_timeout_add(
            static_cast<guint>(PaceMs() > 0 ? PaceMs() : 1),
            +[](gpointer data) -> gboolean {
                auto* l = static_cast<Later*>(data);
                gtk_dialog_response(GTK_DIALOG(l->Dialog), l->Response);
                delete l;
                return G_SOURCE_REMOVE;
            },
            later);
    }

    GtkWindow* Parent(HWND owner) {
        // A window without a menu has no GTK window here, so the search climbs to the nearest one
        // that has. Null leaves the dialog without an owner to stay above.
        for (HWND h = owner; h; h = GetParent(h)) {
            auto it = windows_.find(h);
            if (it != windows_.end()) return GTK_WINDOW(it->second);
        }
        return nullptr;
    }

    void BuildMenu(HWND wnd, GtkWidget* shell, const std::vector<const MenuObjItem*>& items) {
        // Items come depth-first; a popup's items follow it one level deeper.
        std::vector<GtkWidget*> shells{shell};
        for (const MenuObjItem* item : items) {
            MenuItemView v = PlatMenuItemView(item);
            // Cutting the list to the item's depth closes the deeper popups. After File at depth 0
            // and Open at depth 1, the list holds the bar and File's menu; Edit at depth 0 cuts it
            // back to the bar. An item must follow the popup it belongs to, or its parent would be
            // null.
            shells.resize(static_cast<size_t>(v.Depth) + 1);
            GtkWidget* parent = shells.back();
            GtkWidget* mi;
            if (v.Flags & MF_SEPARATOR) {
                mi = gtk_separator_menu_item_new();
            } else if (v.Flags & MF_POPUP) {
                mi = gtk_menu_item_new_with_mnemonic(Mnemonic(v.Text).c_str());
                GtkWidget* sub = gtk_menu_new();
                gtk_menu_item_set_submenu(GTK_MENU_ITEM(mi), sub);
                shells.push_back(sub);
            } else {
                // A command is a plain item; one the program puts a check
                // mark on becomes a check item.
                mi = NewCommandItem(wnd, v.Text, v.Id, v.Checkable || (v.Flags & MF_CHECKED));
                if (GTK_IS_CHECK_MENU_ITEM(mi))
                    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(mi), (v.Flags & MF_CHECKED) != 0);
                gtk_widget_set_sensitive(mi, !(v.Flags & (MF_GRAYED | MF_DISABLED)));
                menuWidgets_[v.Id] = mi;
            }
            gtk_menu_shell_append(GTK_MENU_SHELL(parent), mi);
        }
    }

    // Makes the widget for one command and ties it to its id and window. The text must be in the
    // program's own form, with "&" and in Latin-1, because Mnemonic is applied here. The data is
    // also what MakeCheckItem reads to build a replacement.
    GtkWidget* NewCommandItem(HWND wnd, const char* text, int id, bool check) {
        GtkWidget* mi = check ? gtk_check_menu_item_new_with_mnemonic(Mnemonic(text).c_str())
                              : gtk_menu_item_new_with_mnemonic(Mnemonic(text).c_str());
        g_object_set_data(G_OBJECT(mi), "quenor-id", GINT_TO_POINTER(id));
        g_object_set_data(G_OBJECT(mi), "quenor-backend", this);
        g_object_set_data(G_OBJECT(mi), "quenor-window", wnd);
        g_signal_connect(mi, "activate", G_CALLBACK(+[](GtkMenuItem* m, gpointer data) {
                             auto* self = static_cast<GtkDialogs*>(g_object_get_data(G_OBJECT(m), "quenor-backend"));
                             // Stops the program's own check mark changes, including the one made
                             // just below, which emits this signal again.
                             if (self->guard_) return;
                             int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(m), "quenor-id"));
                             if (GTK_IS_CHECK_MENU_ITEM(m)) {
                                 // The check mark is the program's to set.
                                 self->guard_ = true;
                                 // GTK has already flipped the mark on the click, so it is set
                                 // back to what the program's menu says. The program changes it,
                                 // if it wants to, when it handles the command.
                                 gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(m),
                                                                (GetMenuState(GetMenu(static_cast<HWND>(data)),
                                                                              static_cast<UINT>(id), MF_BYCOMMAND) &
                                                                 MF_CHECKED) != 0);
                                 self->guard_ = false;
                             }
                             PostMessage(static_cast<HWND>(data), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
                         }),
                         wnd);
        return mi;
    }

    // Puts a check item in the place of a plain one.
    GtkWidget* MakeCheckItem(GtkWidget* plain) {
        GtkWidget* shell = gtk_widget_get_parent(plain);
        HWND wnd = static_cast<HWND>(g_object_get_data(G_OBJECT(plain), "quenor-window"));
        const int id = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(plain), "quenor-id"));
        // Copied, because the widget's own string dies with it below. The text is already
        // converted, so it is set directly: passing "_Sound" through Mnemonic again would give
        // "__Sound", a literal underscore.
        const std::string label = gtk_menu_item_get_label(GTK_MENU_ITEM(plain));
        GtkWidget* check = NewCommandItem(wnd, "", id, true);
        gtk_menu_item_set_use_underline(GTK_MENU_ITEM(check), TRUE);
        gtk_menu_item_set_label(GTK_MENU_ITEM(check), label.c_str());
        gtk_widget_set_sensitive(check, gtk_widget_get_sensitive(plain));
        // The place is read before the plain item is destroyed, as it cannot be found afterwards.
        // GTK takes -1 as the end of the menu.
        int position = -1;
        if (shell) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
            position = g_list_index(children, plain);
            g_list_free(children);
        }
        gtk_widget_destroy(plain);
        if (shell) gtk_menu_shell_insert(GTK_MENU_SHELL(shell), check, position);
        // The menu was shown when it was built, and an item added later starts hidden.
        gtk_widget_show(check);
        return check;
    }

    // Enter presses the default button, Escape is the cancel command.
    static gboolean DialogKey(GtkWindow* win, GdkEventKey* e, HWND dlg) {
        if (e->keyval == GDK_KEY_Escape) {
            PostMessage(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return TRUE;
        }
        if (e->keyval != GDK_KEY_Return && e->keyval != GDK_KEY_KP_Enter && e->keyval != GDK_KEY_ISO_Enter)
            return FALSE;
        WindowObj* d = PlatFindWindow(dlg);
        if (!d) return FALSE;
        // Three choices, the later ones winning: IDOK, then the dialog's default button, then the
        // push button with the focus. Check boxes are GTK buttons too, so toggle buttons are left
        // out and Enter on one still presses the default.
        int id = IDOK;
        for (HWND c : d->Children)
            if (WindowObj* w = PlatFindWindow(c); w && w->Kind == DlgCtl::DefButton) {
                id = w->CtlId;
                break;
            }
        // A focused push button is the one Enter presses.
        if (GtkWidget* focus = gtk_window_get_focus(win); focus && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus))
            if (WindowObj* w = PlatFindWindow(static_cast<HWND>(g_object_get_data(G_OBJECT(focus), "quenor-control"))))
                id = w->CtlId;
        HWND button = GetDlgItem(dlg, id);
        // A disabled button swallows the key without a command. When no control has the id, the
        // command is still posted, with a null handle.
        if (button && !IsWindowEnabled(button)) return TRUE;
        PostMessage(dlg, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }

    // Sends a control's notification to its dialog as the desktop does: the id and code in one
    // parameter, the control's handle in the other. It stays silent while the guard is up or when
    // the control no longer exists.
    static void Post(GtkWidget* w, WORD code) {
        auto* self = static_cast<GtkDialogs*>(g_object_get_data(G_OBJECT(w), "quenor-backend"));
        if (!self || self->guard_) return;
        HWND ctl = static_cast<HWND>(g_object_get_data(G_OBJECT(w), "quenor-control"));
        WindowObj* c = PlatFindWindow(ctl);
        if (!c) return;
        PostMessage(c->Parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c->CtlId), code),
                    reinterpret_cast<LPARAM>(ctl));
    }

    // Makes a control's widget in its template rectangle; the widget.
    GtkWidget* AddControl(GtkWidget* fixed, HWND ctl, const DlgItem* item) {
        WindowObj* c = PlatFindWindow(ctl);
        if (!c) return nullptr;
        GtkWidget* w = nullptr;
        switch (c->Kind) {
        case DlgCtl::Button:
        case DlgCtl::DefButton:
            w = gtk_button_new_with_mnemonic(Mnemonic(c->Title).c_str());
            g_signal_connect(w, "clicked", G_CALLBACK(+[](GtkWidget* b, gpointer) { Post(b, BN_CLICKED); }), nullptr);
            break;
        case DlgCtl::CheckBox:
            w = gtk_check_button_new_with_mnemonic(Mnemonic(c->Title).c_str());
            g_signal_connect(w, "toggled", G_CALLBACK(+[](GtkToggleButton* b, gpointer) {
                                 auto* self =
                                     static_cast<GtkDialogs*>(g_object_get_data(G_OBJECT(b), "quenor-backend"));
                                 if (self->guard_) return;
                                 HWND h = static_cast<HWND>(g_object_get_data(G_OBJECT(b), "quenor-control"));
                                 // The control takes the new state before the command is posted,
                                 // so the program reads the current value when it handles the
                                 // message. The other handlers below keep the same order.
                                 if (WindowObj* o = PlatFindWindow(h))
                                     o->Checked = gtk_toggle_button_get_active(b) ? BST_CHECKED : BST_UNCHECKED;
                                 Post(GTK_WIDGET(b), BN_CLICKED);
                             }),
                             nullptr);
            break;
        case DlgCtl::Edit:
            w = gtk_entry_new();
            g_signal_connect(w, "changed", G_CALLBACK(+[](GtkEditable* e, gpointer) {
                                 auto* self =
                                     static_cast<GtkDialogs*>(g_object_get_data(G_OBJECT(e), "quenor-backend"));
                                 if (self->guard_) return;
                                 HWND h = static_cast<HWND>(g_object_get_data(G_OBJECT(e), "quenor-control"));
                                 if (WindowObj* o = PlatFindWindow(h))
                                     o->Title = ToLatin1(gtk_entry_get_text(GTK_ENTRY(e)));
                                 Post(GTK_WIDGET(e), EN_CHANGE);
                             }),
                             nullptr);
            break;
        case DlgCtl::Static:
            w = gtk_label_new(nullptr);
            gtk_label_set_xalign(GTK_LABEL(w), 0.0f);
            gtk_label_set_line_wrap(GTK_LABEL(w), TRUE);
            break;
        case DlgCtl::GroupBox: w = gtk_frame_new(nullptr); break;
        case DlgCtl::ComboBox:
        case DlgCtl::DropList:
            w = c->Kind == DlgCtl::ComboBox ? gtk_combo_box_text_new_with_entry() : gtk_combo_box_text_new();
            g_signal_connect(w, "changed", G_CALLBACK(+[](GtkComboBox* cb, gpointer) {
                                 auto* self =
                                     static_cast<GtkDialogs*>(g_object_get_data(G_OBJECT(cb), "quenor-backend"));
                                 if (self->guard_) return;
                                 HWND h = static_cast<HWND>(g_object_get_data(G_OBJECT(cb), "quenor-control"));
                                 WindowObj* o = PlatFindWindow(h);
                                 if (!o) return;
                                 int active = gtk_combo_box_get_active(cb);
                                 // Typing in the entry leaves no active row, so this is then -1;
                                 // the same test below tells a chosen row from typed text and
                                 // picks the code to post.
                                 o->CurSel = active;
                                 if (gtk_combo_box_get_has_entry(cb)) {
                                     GtkWidget* entry = gtk_bin_get_child(GTK_BIN(cb));
                                     o->Title = ToLatin1(gtk_entry_get_text(GTK_ENTRY(entry)));
                                     Post(GTK_WIDGET(cb), active >= 0 ? CBN_SELCHANGE : EN_CHANGE);
                                 } else {
                                     if (active >= 0 && active < static_cast<int>(o->Items.size()))
                                         o->Title = o->Items[static_cast<size_t>(active)];
                                     Post(GTK_WIDGET(cb), CBN_SELCHANGE);
                                 }
                             }),
                             nullptr);
            break;
        case DlgCtl::ListBox: {
            w = gtk_list_box_new();
            g_signal_connect(w, "row-selected", G_CALLBACK(+[](GtkListBox* lb, GtkListBoxRow* row, gpointer) {
                                 auto* self =
                                     static_cast<GtkDialogs*>(g_object_get_data(G_OBJECT(lb), "quenor-backend"));
                                 if (self->guard_) return;
                                 HWND h = static_cast<HWND>(g_object_get_data(G_OBJECT(lb), "quenor-control"));
                                 if (WindowObj* o = PlatFindWindow(h))
                                     o->CurSel = row ? gtk_list_box_row_get_index(row) : -1;
                                 Post(GTK_WIDGET(lb), LBN_SELCHANGE);
                             }),
                             nullptr);
            break;
        }
        case DlgCtl::Icon:
        case DlgCtl::Bitmap: {
            const PictureDef* p =
                c->Kind == DlgCtl::Icon ? PlatFindIcon(c->Title.c_str()) : PlatFindBitmap(c->Title.c_str());
            GdkPixbuf* pb = Picture(p);
            w = pb ? gtk_image_new_from_pixbuf(pb) : gtk_image_new();
            // The image holds its own reference to the picture, so this one can go.
            if (pb) g_object_unref(pb);
            break;
        }
        }
        // The handlers above use the backend pointer without testing it, so nothing may change a
        // widget's value before both are set.
        g_object_set_data(G_OBJECT(w), "quenor-control", ctl);
        g_object_set_data(G_OBJECT(w), "quenor-backend", this);
        // Pixel values of the control itself, used as they are when there is no template item.
        int x = c->X, y = c->Y, cx = c->Cx, cy = c->Cy;
        if (item) {
            x = units_.X(item->X);
            y = units_.Y(item->Y);
            cx = units_.X(item->Cx);
            cy = units_.Y(item->Cy);
        }
        // A combo box's template height includes its drop-down list.
        if (c->Kind == DlgCtl::ComboBox || c->Kind == DlgCtl::DropList) cy = std::min(cy, units_.Y(14));
        // An entry asks by default for room for many characters; asking for one lets the
        // template's width decide.
        if (c->Kind == DlgCtl::Edit) gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
        if (c->Kind == DlgCtl::ComboBox) gtk_entry_set_width_chars(GTK_ENTRY(gtk_bin_get_child(GTK_BIN(w))), 1);
        if (c->Kind == DlgCtl::Static) {
            // A label wraps inside its own rectangle.
            gtk_label_set_max_width_chars(GTK_LABEL(w), 1);
            gtk_label_set_width_chars(GTK_LABEL(w), 1);
            gtk_label_set_yalign(GTK_LABEL(w), 0.0f);
        }
        // This is a minimum, not a fixed size: a widget that needs more still grows, which Layout
        // shows by giving the real and the wanted rectangle.
        gtk_widget_set_size_request(w, cx, cy);
        gtk_layout_put(GTK_LAYOUT(fixed), w, x, y);
        widgets_[ctl] = w;
        places_[ctl] = GdkRectangle{x, y, cx, cy};
        return w;
    }

    // Brings a widget to what its control holds.
    void Sync(HWND ctl) {
        // Callers must hold the guard, since the changes below emit the same signals as a user's.
        auto it = widgets_.find(ctl);
        WindowObj* c = PlatFindWindow(ctl);
        if (!c) {
            auto win = windows_.find(ctl);
            WindowObj* d = PlatFindWindow(ctl);
            if (win != windows_.end() && d) gtk_window_set_title(GTK_WINDOW(win->second), ToUtf8(d->Title).c_str());
            return;
        }
        if (it == widgets_.end()) {
            // A window: its title, and whether a modal dialog holds it.
            auto win = windows_.find(ctl);
            if (win == windows_.end()) return;
            gtk_window_set_title(GTK_WINDOW(win->second), ToUtf8(c->Title).c_str());
            gtk_widget_set_sensitive(win->second, c->Enabled);
            return;
        }
        GtkWidget* w = it->second;
        gtk_widget_set_sensitive(w, c->Enabled);
        const std::string text = ToUtf8(c->Title);
        switch (c->Kind) {
        case DlgCtl::Button:
        case DlgCtl::DefButton: gtk_button_set_label(GTK_BUTTON(w), Mnemonic(c->Title).c_str()); break;
        case DlgCtl::CheckBox:
            gtk_button_set_label(GTK_BUTTON(w), Mnemonic(c->Title).c_str());
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), c->Checked == BST_CHECKED);
            break;
        case DlgCtl::Edit:
            // Written only when it differs, so an entry the user is typing in keeps its cursor and
            // selection.
            if (text != gtk_entry_get_text(GTK_ENTRY(w))) gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
            break;
        case DlgCtl::Static: gtk_label_set_text(GTK_LABEL(w), text.c_str()); break;
        case DlgCtl::GroupBox: gtk_frame_set_label(GTK_FRAME(w), text.c_str()); break;
        case DlgCtl::ComboBox:
        case DlgCtl::DropList: {
            GtkComboBoxText* cb = GTK_COMBO_BOX_TEXT(w);
            // The list is rebuilt whole, which also drops the selection, so the active row is set
            // only after the items are back; -1 selects none.
            gtk_combo_box_text_remove_all(cb);
            for (const std::string& item : c->Items) gtk_combo_box_text_append_text(cb, ToUtf8(item).c_str());
            gtk_combo_box_set_active(GTK_COMBO_BOX(w), c->CurSel);
            if (c->Kind == DlgCtl::ComboBox) {
                GtkWidget* entry = gtk_bin_get_child(GTK_BIN(w));
                // Comes after the row is set, because choosing a row writes its text into the
                // entry, and the control's own text must win.
                if (text != gtk_entry_get_text(GTK_ENTRY(entry))) gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
            }
            break;
        }
        case DlgCtl::ListBox: {
            GList* rows = gtk_container_get_children(GTK_CONTAINER(w));
            // The list of children is a copy, so rows can be destroyed while walking it; only the
            // list itself is freed afterwards.
            for (GList* r = rows; r; r = r->next) gtk_widget_destroy(GTK_WIDGET(r->data));
            g_list_free(rows);
            for (const std::string& item : c->Items) {
                GtkWidget* label = gtk_label_new(ToUtf8(item).c_str());
                gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
                gtk_list_box_insert(GTK_LIST_BOX(w), label, -1);
            }
            // Rows made after the dialog was shown are hidden until they are shown themselves.
            gtk_widget_show_all(w);
            if (c->CurSel >= 0)
                gtk_list_box_select_row(GTK_LIST_BOX(w), gtk_list_box_get_row_at_index(GTK_LIST_BOX(w), c->CurSel));
            break;
        }
        case DlgCtl::Icon:
        case DlgCtl::Bitmap: break;
        }
    }
};

}  // namespace

DialogBackend* PlatCreateGtkDialogBackend(std::string& error) {
    // The checking form of the GTK start reports a missing display instead of ending the program,
    // so the caller gets null and a text to print. On success the caller receives a new object.
    if (!gtk_init_check(nullptr, nullptr)) {
        error = "GTK cannot open the display";
        return nullptr;
    }
    return new GtkDialogs();
}

#else  // built without GTK: the dialog programs have the headless backend only

#include "platform/dialog_internal.h"

// The same factory with the same contract, so callers need no test for how the program was built:
// they get null and the reason.
DialogBackend* PlatCreateGtkDialogBackend(std::string& error) {
    error = "this build has no GTK dialog backend (libgtk-3-dev was missing)";
    return nullptr;
}

#endif

namespace {
// Linked into a program, the backend is what "--backend gtk" starts.
struct ProvideGtk {
    // Runs before main and hands over only the function, so GTK and the display are not touched
    // until the backend is asked for.
    ProvideGtk() { PlatProvideGtkDialogBackend(PlatCreateGtkDialogBackend); }
} gProvideGtk;
}  // namespace
