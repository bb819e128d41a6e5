// The dialog host: resources, dialog windows and their controls, menus, the
// modal loop, and the system calls of the side programs. The backend (GTK or
// the headless script) only shows what is here and posts what the user did.
#include "platform/dialog.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "platform/dialog_internal.h"
#include "platform/platfile.h"
#include "platform/win32_internal.h"

// Turns templates from gRes into window records reached by handle, and answers Win32-style calls
// on them. CreateDialogWindow registers the dialog and its controls; program messages then pass
// through DialogWndProc to the DLGPROC, while ControlProc keeps each control's text, check mark
// and list selection and reports changes to the backend, if one is set. DialogBoxParam pumps
// messages until EndDialog marks the dialog ended, whereas a modeless dialog is destroyed inside
// EndDialog. PlatSetResources must run before templates, menus or pictures can be found, and its
// data must outlive their use because only the pointer is kept.
struct MenuObj {
    struct Item {
        std::string Text;
        int Id;
        UINT Flags;
        int Depth;
        bool Checkable = false;  // the program has put or taken a check mark
    };
    std::vector<Item> Items;  // depth-first, popups before their items
};

namespace {

// Borrowed, not owned. WindowObj::Template points into it, so the resources have to stay in place
// while a dialog built from them is open.
const PlatResources* gRes = nullptr;
// Owns the menus that LoadMenu makes. An HMENU is the bare MenuObj address, which stays the same
// while this vector grows and dangles once PlatDialogCoreReset clears it.
std::vector<std::unique_ptr<MenuObj>> gMenus;
std::vector<HWND> gDialogs;  // open dialogs, oldest first
HWND gFocus = nullptr;
// One value for the whole program, not one per thread. The calls here do not clear it on success,
// so it only means something right after a failure.
DWORD gLastError = 0;
// Not owned and may be null, hence the test before each use. PlatDialogCoreReset leaves it set.
DialogBackend* gDialogBackend = nullptr;

// MAKEINTRESOURCE puts a 16-bit id where the pointer would be, so values below 0x10000 are ids and
// must not be read as strings. Null passes this test too, as id 0.
bool IsIntResource(LPCSTR p) { return reinterpret_cast<uintptr_t>(p) < 0x10000; }
int IntResource(LPCSTR p) { return static_cast<int>(reinterpret_cast<uintptr_t>(p)); }

// Matches a resource name given as MAKEINTRESOURCE(n), "#n" or a name.
bool ResourceMatches(LPCSTR want, int id, const char* name) {
    if (!want) return false;
    // An id of 0 marks a resource without a number, so it can only be matched by name.
    if (IsIntResource(want)) return id != 0 && id == IntResource(want);
    if (want[0] == '#') return id != 0 && std::atoi(want + 1) == id;
    return name && ::strcasecmp(want, name) == 0;
}

// Pictures are matched by Name alone, with a number stored as text: id 5 finds the picture named
// "#5". A null name takes the integer branch as 0.
const PictureDef* FindPicture(const std::vector<PictureDef>& list, LPCSTR name) {
    for (const PictureDef& p : list) {
        if (IsIntResource(name)) {
            if (p.Name && p.Name[0] == '#' && std::atoi(p.Name + 1) == IntResource(name)) return &p;
        } else if (name && p.Name && ::strcasecmp(p.Name, name) == 0) {
            return &p;
        }
    }
    return nullptr;
}

// Writes the tree as a flat list whose Depth tells the nesting: File (0), Open (1), Exit (1), Help
// (0). MF_POPUP is added to an item that has sub-items, whatever its definition says, and MenuFind
// relies on that to skip it.
void FlattenMenu(MenuObj& m, const std::vector<MenuItemDef>& items, int depth) {
    for (const MenuItemDef& it : items) {
        UINT flags = it.Flags | (it.Sub.empty() ? 0 : MF_POPUP);
        m.Items.push_back(MenuObj::Item{it.Text ? it.Text : "", it.Id, flags, depth, (it.Flags & MF_CHECKED) != 0});
        if (!it.Sub.empty()) FlattenMenu(m, it.Sub, depth + 1);
    }
}

// Compares the handle with the addresses in gMenus before reading through it, so a handle from
// before a reset or from elsewhere gives null. Popups and separators are passed over because their
// ids are not commands; the first match wins.
MenuObj::Item* MenuFind(HMENU menu, UINT id) {
    auto* m = static_cast<MenuObj*>(menu);
    if (!m) return nullptr;
    for (auto& owned : gMenus) {
        if (owned.get() != m) continue;
        for (MenuObj::Item& it : m->Items)
            if (!(it.Flags & (MF_POPUP | MF_SEPARATOR)) && it.Id == static_cast<int>(id)) return &it;
    }
    return nullptr;
}

// The word serves both as a control's ClassName and as its kind in PlatDescribeDialog, so changing
// one changes that text as well.
const char* KindName(DlgCtl k) {
    switch (k) {
    case DlgCtl::Button: return "button";
    case DlgCtl::DefButton: return "defbutton";
    case DlgCtl::CheckBox: return "check";
    case DlgCtl::Edit: return "edit";
    case DlgCtl::Static: return "static";
    case DlgCtl::GroupBox: return "group";
    case DlgCtl::ComboBox: return "combo";
    case DlgCtl::DropList: return "droplist";
    case DlgCtl::ListBox: return "list";
    case DlgCtl::Icon: return "icon";
    case DlgCtl::Bitmap: return "bitmap";
    }
    return "?";
}

// Also called with dialogs and other top-level windows, by EnableWindow, SetWindowText and
// SetWindowPos.
void Changed(HWND ctl) {
    if (gDialogBackend) gDialogBackend->ControlChanged(ctl);
}

LRESULT CopyText(const std::string& text, WPARAM size, LPARAM buf) {
    char* out = reinterpret_cast<char*>(buf);
    // The zero test also keeps size - 1 below from wrapping round to a huge length.
    if (!out || size == 0) return 0;
    // Leaves room for the terminator and cuts what does not fit: "Hello" with a size of 4 becomes
    // "Hel" and the answer is 3.
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return static_cast<LRESULT>(n);
}

// What a control does with the messages sent to it.
LRESULT ControlProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowObj* c = PlatFindWindow(h);
    if (!c) return 0;
    const bool combo = c->Kind == DlgCtl::ComboBox || c->Kind == DlgCtl::DropList;
    const bool list = c->Kind == DlgCtl::ListBox;
    switch (msg) {
    case WM_SETTEXT:
        c->Title = lParam ? reinterpret_cast<const char*>(lParam) : "";
        Changed(h);
        return TRUE;
    case WM_GETTEXT: return CopyText(c->Title, wParam, lParam);
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(c->Title.size());
    case BM_GETCHECK: return c->Checked;
    case BM_SETCHECK:
        c->Checked = static_cast<UINT>(wParam);
        Changed(h);
        return 0;
    default: break;
    }
    // Combo boxes and list boxes use different message numbers for the same operations. Picking
    // the numbers by kind lets one body serve both, and a message meant for the other kind falls
    // through to the 0 at the end.
    if (combo || list) {
        const UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING;
        const UINT reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT;
        const UINT count = combo ? CB_GETCOUNT : LB_GETCOUNT;
        const UINT getSel = combo ? CB_GETCURSEL : LB_GETCURSEL;
        const UINT setSel = combo ? CB_SETCURSEL : LB_SETCURSEL;
        const UINT getText = combo ? CB_GETLBTEXT : LB_GETTEXT;
        const UINT getLen = combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
        const int n = static_cast<int>(c->Items.size());
        if (msg == add) {
            c->Items.push_back(lParam ? reinterpret_cast<const char*>(lParam) : "");
            Changed(h);
            // n was taken before the push, so it is the index of the new item. Items keep the
            // order in which they were added.
            return n;
        }
        if (msg == reset) {
            c->Items.clear();
            c->CurSel = -1;
            Changed(h);
            return 0;
        }
        if (msg == count) return n;
        if (msg == getSel) return c->CurSel;
        if (msg == setSel) {
            // Going through intptr_t brings a wParam of -1 back as a negative index. Selecting -1
            // is how a program clears the selection, and it answers CB_ERR although it did its
            // work.
            int i = static_cast<int>(static_cast<intptr_t>(wParam));
            if (i < 0 || i >= n) {
                c->CurSel = -1;
                Changed(h);
                return CB_ERR;
            }
            c->CurSel = i;
            // A combo box shows its Title, so a later WM_GETTEXT answers the chosen item. A list
            // box keeps its own title.
            if (combo) c->Title = c->Items[i];
            Changed(h);
            return i;
        }
        if (msg == getText || msg == getLen) {
            int i = static_cast<int>(static_cast<intptr_t>(wParam));
            if (i < 0 || i >= n) return CB_ERR;
            // The terminator is not counted: "Hello" answers 5, while the text message writes 6
            // bytes.
            if (msg == getLen) return static_cast<LRESULT>(c->Items[i].size());
            // The caller's buffer is as long as the item's length says.
            char* out = reinterpret_cast<char*>(lParam);
            if (!out) return CB_ERR;
            std::memcpy(out, c->Items[i].c_str(), c->Items[i].size() + 1);
            return static_cast<LRESULT>(c->Items[i].size());
        }
    }
    return 0;
}

LRESULT DialogWndProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    WindowObj* d = PlatFindWindow(h);
    if (!d) return 0;
    // The procedure may call EndDialog and so destroy a modeless dialog, which is why d is not
    // read again after this call.
    INT_PTR handled = d->DlgProc ? d->DlgProc(h, msg, wParam, lParam) : 0;
    // The close box of a dialog is the cancel command.
    if (!handled && msg == WM_CLOSE) PostMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return handled;
}

// Builds and registers the records only; WM_INITDIALOG and DialogShown are left to the callers,
// who must set the focus first.
HWND CreateDialogWindow(const DlgTemplate* t, HWND owner, DLGPROC proc, bool modal) {
    auto w = std::make_unique<WindowObj>();
    w->ClassName = "#32770";
    w->Title = t->Title ? t->Title : "";
    w->Proc = DialogWndProc;
    w->IsDialog = true;
    w->Modal = modal;
    w->DlgProc = proc;
    w->Template = t;
    w->Owner = owner;
    w->Shown = true;
    w->Cx = PlatDluToPixelsX(t->Cx);
    w->Cy = PlatDluToPixelsY(t->Cy);
    HWND h = PlatAddWindow(std::move(w));
    // The record has moved into the window table, so w is empty from here on. d is then used
    // across the PlatAddWindow calls below, which requires that a record keeps its address while
    // others are added.
    WindowObj* d = PlatFindWindow(h);
    for (const DlgItem& it : t->Items) {
        auto c = std::make_unique<WindowObj>();
        c->ClassName = KindName(it.Kind);
        c->Title = it.Text ? it.Text : "";
        c->Proc = ControlProc;
        c->Parent = h;
        c->CtlId = it.Id;
        c->IsControl = true;
        c->Kind = it.Kind;
        c->Enabled = !(it.Style & WS_DISABLED);
        c->Shown = true;
        c->X = PlatDluToPixelsX(it.X);
        c->Y = PlatDluToPixelsY(it.Y);
        c->Cx = PlatDluToPixelsX(it.Cx);
        c->Cy = PlatDluToPixelsY(it.Cy);
        // Children stay in template order; FirstFocusable and GetDlgItem both take the first one
        // that fits.
        d->Children.push_back(PlatAddWindow(std::move(c)));
    }
    // The backend hears of the dialog once all its controls exist, but before the program has
    // filled them in WM_INITDIALOG.
    gDialogs.push_back(h);
    if (gDialogBackend) gDialogBackend->DialogCreated(h);
    return h;
}

// Answers the first enabled control in template order that can take input, or null when there is
// none. Shown is not looked at.
HWND FirstFocusable(WindowObj* d) {
    for (HWND c : d->Children) {
        WindowObj* w = PlatFindWindow(c);
        if (w && w->Enabled && w->Kind != DlgCtl::Static && w->Kind != DlgCtl::GroupBox && w->Kind != DlgCtl::Icon &&
            w->Kind != DlgCtl::Bitmap)
            return c;
    }
    return nullptr;
}

void DestroyDialog(HWND h) {
    WindowObj* d = PlatFindWindow(h);
    // Lets DialogBoxParam call this on its way out even when the dialog was already destroyed
    // inside the loop.
    if (!d) return;
    for (size_t i = 0; i < gDialogs.size(); ++i)
        if (gDialogs[i] == h) gDialogs.erase(gDialogs.begin() + static_cast<long>(i));
    // Told before DestroyWindow, while the dialog and its controls can still be looked up.
    if (gDialogBackend) gDialogBackend->DialogDestroyed(h);
    // Copied because d must not be read after DestroyWindow. Controls that can still be found
    // afterwards are marked dead one by one.
    std::vector<HWND> children = d->Children;
    DestroyWindow(h);
    for (HWND c : children)
        if (WindowObj* w = PlatFindWindow(c)) w->Alive = false;
    // The focus may have been on one of the controls rather than on the dialog, so a focus window
    // that can no longer be found is dropped as well.
    if (gFocus == h || (gFocus && !PlatFindWindow(gFocus))) gFocus = nullptr;
}

}  // namespace

// ---- Backend seam ----

void PlatSetDialogBackend(DialogBackend* backend) { gDialogBackend = backend; }
DialogBackend* PlatGetDialogBackend() { return gDialogBackend; }
// The newest open dialog, modal or modeless, since gDialogs runs from oldest to newest.
HWND PlatTopDialog() { return gDialogs.empty() ? nullptr : gDialogs.back(); }

// MenuObjItem hides MenuObj::Item from the backend. The pointers lead into the menu itself and
// last until the reset. The handle is not looked up in gMenus as MenuFind does, so it must be null
// or a menu that is still alive.
const std::vector<const MenuObjItem*> PlatMenuItems(HMENU menu) {
    std::vector<const MenuObjItem*> out;
    auto* m = static_cast<MenuObj*>(menu);
    if (!m) return out;
    for (const MenuObj::Item& it : m->Items) out.push_back(reinterpret_cast<const MenuObjItem*>(&it));
    return out;
}

// The item must come from PlatMenuItems. The text is borrowed from it, not copied, so a view must
// not outlive the menu.
MenuItemView PlatMenuItemView(const MenuObjItem* item) {
    auto* it = reinterpret_cast<const MenuObj::Item*>(item);
    return MenuItemView{it->Text.c_str(), it->Id, it->Flags, it->Depth, it->Checkable};
}

// Gives one line for the dialog and an indented one for each control, with id, kind and text. List
// items follow in brackets with a star before the selected one, as in [low|*high].
std::string PlatDescribeDialog(HWND dlg) {
    WindowObj* d = PlatFindWindow(dlg);
    if (!d) return std::string();
    std::string out = "dialog ";
    const DlgTemplate* t = d->Template;
    if (t && t->Name) out += t->Name;
    else if (t) out += std::to_string(t->Id);
    out += " \"" + d->Title + "\"\n";
    for (HWND c : d->Children) {
        WindowObj* w = PlatFindWindow(c);
        if (!w) continue;
        out += "  " + std::to_string(w->CtlId) + " " + KindName(w->Kind) + " \"" + w->Title + "\"";
        if (!w->Enabled) out += " disabled";
        if (w->Kind == DlgCtl::CheckBox) out += w->Checked ? " checked" : " unchecked";
        if (!w->Items.empty()) {
            out += " [";
            for (size_t i = 0; i < w->Items.size(); ++i) {
                if (i) out += "|";
                if (static_cast<int>(i) == w->CurSel) out += "*";
                out += w->Items[i];
            }
            out += "]";
        }
        out += "\n";
    }
    return out;
}

// ---- Resources ----

bool PlatSetResources(const PlatResources* res, std::string& error) {
    // Null is accepted and takes the resources away; later lookups then find nothing.
    if (res) {
        for (const DlgTemplate& t : res->Dialogs) {
            std::set<int> seen;
            for (const DlgItem& it : t.Items) {
                // -1 is the id for controls that no code addresses, such as labels, so it may
                // repeat. Any other repeat is refused, since GetDlgItem would only ever reach the
                // first of the two.
                if (it.Id == -1) continue;
                if (!seen.insert(it.Id).second) {
                    error = "dialog template " + (t.Name ? std::string(t.Name) : std::to_string(t.Id)) +
                            " repeats control id " + std::to_string(it.Id);
                    // The resources set earlier stay in force after a refusal, because gRes is
                    // assigned only when all templates have passed.
                    return false;
                }
            }
        }
    }
    gRes = res;
    return true;
}

const PlatResources* PlatGetResources() { return gRes; }

const DlgTemplate* PlatFindDialogTemplate(LPCSTR name) {
    if (!gRes) return nullptr;
    for (const DlgTemplate& t : gRes->Dialogs)
        if (ResourceMatches(name, t.Id, t.Name)) return &t;
    return nullptr;
}

const PictureDef* PlatFindIcon(LPCSTR name) { return gRes ? FindPicture(gRes->Icons, name) : nullptr; }
const PictureDef* PlatFindBitmap(LPCSTR name) { return gRes ? FindPicture(gRes->Bitmaps, name) : nullptr; }

// One and a half pixels per unit, with halves rounded up: 7 units are 22 / 2 = 11 pixels.
int PlatDluToPixelsX(int dlu) { return (dlu * 3 + 1) / 2; }
// Thirteen eighths of a pixel per unit, rounded to the nearest: 14 units give (182 + 4) / 8 = 23.
int PlatDluToPixelsY(int dlu) { return (dlu * 13 + 4) / 8; }

// ---- Dialogs ----

INT_PTR DialogBoxParam(HINSTANCE, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    const DlgTemplate* t = PlatFindDialogTemplate(tmpl);
    if (!t) {
        SetLastError(1812);  // the resource does not exist
        return -1;
    }
    // A modal dialog disables its owner (the top-level window of a control)
    // while it runs, so nothing else of the program can be reached behind it;
    // the owner is enabled again on the way out when it was enabled before.
    HWND ownerTop = owner;
    for (WindowObj* o = PlatFindWindow(ownerTop); o && o->IsControl; o = PlatFindWindow(ownerTop)) ownerTop = o->Parent;
    const bool reEnable = ownerTop && PlatFindWindow(ownerTop) && IsWindowEnabled(ownerTop);
    if (reEnable) EnableWindow(ownerTop, FALSE);
    // The dialog keeps the owner as the caller gave it, even when that is a control, and GetParent
    // answers the same handle.
    HWND h = CreateDialogWindow(t, owner, proc, true);
    WindowObj* d = PlatFindWindow(h);
    // Set before WM_INITDIALOG, which carries it in wParam. The procedure can move the focus with
    // SetFocus; its return value is not used for this.
    gFocus = FirstFocusable(d);
    SendMessage(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(gFocus), param);
    // Shown once its start-up is done, so it never appears behind a dialog
    // that its start-up opened and closed.
    d = PlatFindWindow(h);
    // A dialog that calls EndDialog during its own start-up is not shown at all.
    if (d && !d->Ended && gDialogBackend) gDialogBackend->DialogShown(h);
    INT_PTR result = 0;
    // Ended is tested before waiting for a message, so a dialog that ended in its start-up or in
    // the last dispatch returns without needing another one. Messages of all windows are
    // dispatched here, not just those of this dialog.
    for (;;) {
        d = PlatFindWindow(h);
        // Destroyed by something other than EndDialog: there is no result to read, so the answer
        // is 0.
        if (!d) break;
        if (d->Ended) {
            result = d->Result;
            break;
        }
        MSG m{};
        if (!GetMessage(&m, nullptr, 0, 0)) {
            // A quit ends every dialog on its way out to the program's loop.
            PostQuitMessage(static_cast<int>(m.wParam));
            result = 0;
            break;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    if (reEnable) EnableWindow(ownerTop, TRUE);
    // For a modal dialog EndDialog only sets the mark and the window is taken down here, after
    // Result has been read.
    DestroyDialog(h);
    return result;
}

// Returns at once without disabling the owner; the program's own message loop serves the dialog.
HWND CreateDialogParam(HINSTANCE, LPCSTR tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    const DlgTemplate* t = PlatFindDialogTemplate(tmpl);
    if (!t) return nullptr;
    HWND h = CreateDialogWindow(t, owner, proc, false);
    gFocus = FirstFocusable(PlatFindWindow(h));
    SendMessage(h, WM_INITDIALOG, reinterpret_cast<WPARAM>(gFocus), param);
    // The start-up may have ended the dialog, which destroys a modeless one at once, so it is
    // looked up again before it is shown.
    if (PlatFindWindow(h) && gDialogBackend) gDialogBackend->DialogShown(h);
    return h;
}

BOOL EndDialog(HWND dlg, INT_PTR result) {
    WindowObj* d = PlatFindWindow(dlg);
    if (!d || !d->IsDialog) return FALSE;
    d->Ended = true;
    d->Result = result;
    // A modal dialog stays alive until DialogBoxParam has fetched Result, so its procedure can go
    // on using its controls after this call. A modeless one is gone when this returns, and d with
    // it.
    if (!d->Modal) DestroyDialog(dlg);
    return TRUE;
}

HWND GetDlgItem(HWND dlg, int id) {
    WindowObj* d = PlatFindWindow(dlg);
    if (!d) return nullptr;
    for (HWND c : d->Children) {
        WindowObj* w = PlatFindWindow(c);
        if (w && w->CtlId == id) return c;
    }
    return nullptr;
}

int GetDlgCtrlID(HWND ctl) {
    WindowObj* w = PlatFindWindow(ctl);
    return w ? w->CtlId : 0;
}

HWND GetParent(HWND wnd) {
    WindowObj* w = PlatFindWindow(wnd);
    if (!w) return nullptr;
    // Controls have a Parent; dialogs have none and answer their owner instead.
    return w->Parent ? w->Parent : w->Owner;
}

BOOL SetDlgItemText(HWND dlg, int id, LPCSTR text) {
    HWND c = GetDlgItem(dlg, id);
    if (!c) return FALSE;
    // Sent as a message rather than written to Title, so that ControlProc also tells the backend.
    SendMessage(c, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    return TRUE;
}

UINT GetDlgItemText(HWND dlg, int id, LPSTR buf, int size) {
    // Emptied first, so the caller finds "" and not old contents when the control does not exist.
    if (buf && size > 0) buf[0] = 0;
    HWND c = GetDlgItem(dlg, id);
    if (!c || !buf || size <= 0) return 0;
    return static_cast<UINT>(SendMessage(c, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buf)));
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* ok, BOOL isSigned) {
    // Set to FALSE up front so that each early return below reports failure. Without ok, a caller
    // cannot tell a bad number from a real 0.
    if (ok) *ok = FALSE;
    HWND c = GetDlgItem(dlg, id);
    WindowObj* w = PlatFindWindow(c);
    if (!w) return 0;
    const std::string& s = w->Title;
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    bool neg = false;
    // A minus sign counts only for signed reads; in an unsigned read it makes the text no number.
    if (isSigned && i < s.size() && s[i] == '-') {
        neg = true;
        ++i;
    }
    if (i >= s.size()) return 0;
    uint64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') {
            // Trailing blanks are allowed; anything else makes it no number.
            for (; i < s.size(); ++i)
                if (s[i] != ' ' && s[i] != '\t') return 0;
            break;
        }
        v = v * 10 + static_cast<uint64_t>(s[i] - '0');
        // Checked after each digit, so v stays far below the range of 64 bits however long the
        // text is. 0x80000000 passes in a signed read because it is the size of the lowest
        // negative number.
        if (v > (isSigned ? 0x80000000ull : 0xFFFFFFFFull)) return 0;
    }
    // Without the minus sign the limit is one lower: "-2147483648" is accepted and "2147483648" is
    // not.
    if (isSigned && !neg && v > 0x7FFFFFFFull) return 0;
    if (ok) *ok = TRUE;
    // A negative value is handed back in the bits of the UINT: "-5" gives 0xFFFFFFFB, which the
    // caller casts to int.
    return neg ? static_cast<UINT>(-static_cast<int64_t>(v)) : static_cast<UINT>(v);
}

LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND c = GetDlgItem(dlg, id);
    return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

BOOL EnableWindow(HWND wnd, BOOL enable) {
    WindowObj* w = PlatFindWindow(wnd);
    if (!w) return FALSE;
    // The answer is the state before the call, nonzero when the window was disabled, as in Win32.
    // It does not report success.
    BOOL wasDisabled = w->Enabled ? FALSE : TRUE;
    w->Enabled = enable != FALSE;
    Changed(wnd);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND wnd) {
    WindowObj* w = PlatFindWindow(wnd);
    return w && w->Enabled ? TRUE : FALSE;
}

HWND SetFocus(HWND wnd) {
    HWND old = gFocus;
    // An unknown handle leaves the focus where it is. No focus messages are sent and the backend
    // is not told.
    if (PlatFindWindow(wnd)) gFocus = wnd;
    return old;
}

BOOL SetWindowText(HWND wnd, LPCSTR text) {
    WindowObj* w = PlatFindWindow(wnd);
    if (!w) return FALSE;
    // A control takes its text through its own procedure, which reports the change itself; other
    // windows are written to directly below.
    if (w->IsControl) return SendMessage(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
    w->Title = text ? text : "";
    Changed(wnd);
    return TRUE;
}

int GetWindowText(HWND wnd, LPSTR buf, int size) {
    if (buf && size > 0) buf[0] = 0;
    WindowObj* w = PlatFindWindow(wnd);
    if (!w || !buf || size <= 0) return 0;
    return static_cast<int>(CopyText(w->Title, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buf)));
}

BOOL InvalidateRect(HWND wnd, const RECT*, BOOL) {
    // Nothing is drawn by the programs' own windows; repainting is the backend's.
    return PlatFindWindow(wnd) || !wnd ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND wnd, RECT* rect) {
    WindowObj* w = PlatFindWindow(wnd);
    if (!w || !rect) return FALSE;
    *rect = RECT{w->X, w->Y, w->X + w->Cx, w->Y + w->Cy};
    return TRUE;
}

BOOL SetWindowPos(HWND wnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    WindowObj* w = PlatFindWindow(wnd);
    if (!w) return FALSE;
    // Each flag keeps one part as it was, so the matching arguments are ignored. The window order
    // argument has no effect.
    if (!(flags & SWP_NOMOVE)) {
        w->X = x;
        w->Y = y;
    }
    if (!(flags & SWP_NOSIZE)) {
        w->Cx = cx;
        w->Cy = cy;
    }
    if (flags & SWP_SHOWWINDOW) w->Shown = true;
    Changed(wnd);
    return TRUE;
}

// ---- Menus ----

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
    // Null must be turned away here, as IsIntResource would take it for id 0.
    if (!gRes || !name) return nullptr;
    for (const MenuDef& def : gRes->Menus) {
        bool match = IsIntResource(name)
                         ? (def.Name && def.Name[0] == '#' && std::atoi(def.Name + 1) == IntResource(name))
                         : (def.Name && ::strcasecmp(def.Name, name) == 0);
        if (!match) continue;
        // Each load makes a copy of its own, so check marks set in one do not show in another
        // loaded from the same definition.
        auto m = std::make_unique<MenuObj>();
        FlattenMenu(*m, def.Items, 0);
        // Read before the move below, which leaves m empty.
        HMENU h = m.get();
        gMenus.push_back(std::move(m));
        return h;
    }
    return nullptr;
}

void PlatAttachMenu(HWND wnd, HMENU menu) {
    // The window only borrows the menu. One that was attached before is not freed here but stays
    // in gMenus until the reset.
    if (WindowObj* w = PlatFindWindow(wnd)) w->Menu = static_cast<MenuObj*>(menu);
}

void PlatAttachClassMenu(HWND wnd, LPCSTR menuName) {
    if (menuName) PlatAttachMenu(wnd, LoadMenu(nullptr, menuName));
}

HMENU GetMenu(HWND wnd) {
    WindowObj* w = PlatFindWindow(wnd);
    return w ? w->Menu : nullptr;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags) {
    MenuObj::Item* it = MenuFind(menu, id);
    if (!it) return static_cast<DWORD>(-1);
    DWORD was = it->Flags & MF_CHECKED;
    // Only the check bit is taken from flags. The item's other flags, and those the caller passes
    // along, have no effect on each other.
    it->Flags = (it->Flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    // Set even when the mark is taken off, so the backend can tell an unchecked option from a
    // plain command.
    it->Checkable = true;
    if (gDialogBackend) gDialogBackend->MenuChanged(menu);
    return was;
}

UINT GetMenuState(HMENU menu, UINT id, UINT) {
    MenuObj::Item* it = MenuFind(menu, id);
    return it ? it->Flags : static_cast<UINT>(-1);
}

void MessageBeep(UINT type) {
    PlatDialogLogLine("beep " + std::to_string(type));
    if (gDialogBackend) gDialogBackend->Beep(type);
}

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn) {
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
    std::string path;
    // Without a backend the request counts as cancelled.
    bool picked = gDialogBackend && gDialogBackend->OpenFile(*ofn, path);
    const char* title = ofn->lpstrTitle ? ofn->lpstrTitle : "Open";
    if (!picked) {
        PlatDialogLogLine(std::string("file \"") + title + "\" -> cancel");
        return FALSE;
    }
    // Room for the terminator is part of the test. On failure the caller's buffer keeps its
    // contents.
    if (path.size() + 1 > ofn->nMaxFile) {
        // The picked path does not fit the caller's buffer.
        PlatDialogLogLine(std::string("file \"") + title + "\" -> too long: " + path);
        SetLastError(0x3003);
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    size_t slash = path.find_last_of("/\\");
    // For "/maps/town.map" the last slash is at 5, so the name starts at 6; the dot is at 10, so
    // the extension starts at 11.
    size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    ofn->nFileOffset = static_cast<WORD>(nameAt);
    size_t dot = path.find_last_of('.');
    // Dots in folder names do not count, nor does one that starts the name: ".cfg" has no
    // extension. In that case the offset points at the terminator.
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot > nameAt ? dot + 1 : path.size());
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) {
        std::string name = path.substr(nameAt);
        CopyText(name, ofn->nMaxFileTitle, reinterpret_cast<LPARAM>(ofn->lpstrFileTitle));
    }
    PlatDialogLogLine(std::string("file \"") + title + "\" -> " + path);
    return TRUE;
}

// ---- System calls ----

DWORD GetLastError() { return gLastError; }
void SetLastError(DWORD code) { gLastError = code; }

DWORD FormatMessage(DWORD flags, const void*, DWORD messageId, DWORD, LPSTR buf, DWORD size, void*) {
    std::string text;
    switch (messageId) {
    case 0: text = "The operation completed successfully."; break;
    case ERROR_FILE_NOT_FOUND: text = "The system cannot find the file specified."; break;
    case ERROR_PATH_NOT_FOUND: text = "The system cannot find the path specified."; break;
    case ERROR_ACCESS_DENIED: text = "Access is denied."; break;
    case ERROR_ALREADY_EXISTS: text = "Cannot create a file when that file already exists."; break;
    default: text = "Error " + std::to_string(messageId) + "."; break;
    }
    // Counted in the length answered: "Error 87." is 9 characters, and the answer is 11.
    text += "\r\n";
    if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buf) return 0;
    // In this mode buf is really the address of a char pointer and size is ignored. The caller
    // owns the block and must give it back through LocalFree, which matches the malloc here.
    if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
        char* mem = static_cast<char*>(std::malloc(text.size() + 1));
        if (!mem) return 0;
        std::memcpy(mem, text.c_str(), text.size() + 1);
        *reinterpret_cast<char**>(buf) = mem;
        return static_cast<DWORD>(text.size());
    }
    if (size == 0) return 0;
    // The text is written whole or not at all, never cut short.
    if (text.size() + 1 > size) {
        SetLastError(122);  // the buffer is too small
        return 0;
    }
    std::memcpy(buf, text.c_str(), text.size() + 1);
    return static_cast<DWORD>(text.size());
}

void* LocalFree(void* mem) {
    std::free(mem);
    return nullptr;
}

namespace {
DWORD ErrnoToError(int e) {
    switch (e) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    // The catch-all gives any other errno a nonzero code, so a failure cannot be read as success.
    default: return ERROR_ACCESS_DENIED;
    }
}

// Tries each prefix in turn: for "/a/b" it makes "/a" and then "/a/b". The loop runs one step past
// the end to catch the last part, and the empty prefix before a leading slash is skipped.
bool MakeDirs(const std::string& path) {
    std::string cur;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!cur.empty() && ::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (i < path.size()) cur.push_back(path[i]);
    }
    return true;
}
}  // namespace

UINT GetWindowsDirectory(LPSTR buf, UINT size) {
    std::string dir;
    // An empty variable counts as unset, here and in the fallbacks below.
    if (const char* w = std::getenv("QUENOR_WINDIR"); w && *w) {
        dir = w;
    } else if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) {
        dir = std::string(x) + "/quenor/windows";
    } else {
        const char* home = std::getenv("HOME");
        dir = std::string(home && *home ? home : "/tmp") + "/.config/quenor/windows";
    }
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    // The folder is created even when the caller only asks for the size, so it exists before the
    // first file is written there. 0 means that it could not be made.
    if (!MakeDirs(dir)) return 0;
    // Too small a buffer is answered with the size needed, terminator included; success is
    // answered with the length without it. For a path of 20 characters, a size of 20 gives 21 and
    // a size of 21 gives 20.
    if (!buf || size < dir.size() + 1) return static_cast<UINT>(dir.size() + 1);
    std::memcpy(buf, dir.c_str(), dir.size() + 1);
    return static_cast<UINT>(dir.size());
}

DWORD GetCurrentDirectory(DWORD size, LPSTR buf) {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return 0;
    size_t n = std::strlen(cwd);
    // Same rule as in GetWindowsDirectory: an answer not below size means nothing was copied.
    if (!buf || size < n + 1) return static_cast<DWORD>(n + 1);
    std::memcpy(buf, cwd, n + 1);
    return static_cast<DWORD>(n);
}

WORD GetSystemDefaultLangID() {
    // The order in which POSIX lets these override one another; the first one that is set and not
    // empty decides.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::string lang;
    for (const char* n : names) {
        const char* v = std::getenv(n);
        if (v && *v) {
            lang = v;
            break;
        }
    }
    std::string prefix = lang.substr(0, 2);
    // English, which also covers unset variables, "C" and languages not listed. "de_DE.UTF-8"
    // gives 7, and with the sub-language 0x0407.
    WORD primary = 9;
    if (prefix == "de") primary = 7;
    else if (prefix == "es") primary = 10;
    else if (prefix == "fr") primary = 12;
    else if (prefix == "it") primary = 16;
    // The sub-language (the high six bits) is "default", 1.
    return static_cast<WORD>(primary | (1u << 10));
}

BOOL DeleteFile(LPCSTR path) {
    if (!path) return FALSE;
    std::string p = PlatResolvePath(path);
    if (::unlink(p.c_str()) != 0) {
        SetLastError(ErrnoToError(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileEx(LPCSTR from, LPCSTR to, DWORD flags) {
    if (!from || !to) return FALSE;
    std::string src = PlatResolvePath(from);
    std::string dst = PlatResolvePath(to);
    struct stat st;
    // rename() would silently replace an existing target, so without the flag its existence has to
    // be tested first.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::stat(dst.c_str(), &st) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // rename() replaces the target in one step, so a failure loses nothing.
    if (std::rename(src.c_str(), dst.c_str()) != 0) {
        SetLastError(ErrnoToError(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) { return MoveFileEx(from, to, 0); }

// ---- Texts at the host's edge ----

std::string PlatLatin1ToUtf8(const std::string& latin1) {
    std::string out;
    // The unsigned type matters: as a signed char, bytes from 0x80 up would be negative and pass
    // for ASCII below.
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // A Latin-1 byte is its own code point and needs at most two bytes in UTF-8: 0xE9
            // becomes 0xC3 0xA9.
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::string PlatUtf8ToLatin1(const std::string& utf8) {
    std::string out;
    const size_t n = utf8.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The lead byte tells the length. 0 stands for a byte that cannot start a character, such
        // as a stray continuation byte.
        int len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        // A sequence cut off by the end of the text is invalid, and the loop below then reads
        // nothing past it.
        bool valid = len > 0 && i + static_cast<size_t>(len) <= n;
        for (int k = 1; valid && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) valid = false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Overlong forms are not characters either.
        if (valid && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000))) valid = false;
        if (!valid) {
            // Only one byte is skipped, so decoding picks up again at the next possible start; two
            // stray bytes give two question marks.
            out.push_back('?');
            ++i;
            continue;
        }
        // 0xC3 0xA9 comes back as 0xE9. A valid character beyond Latin-1, such as the euro sign's
        // three bytes, becomes a single question mark.
        out.push_back(cp < 0x100 ? static_cast<char>(cp) : '?');
        i += static_cast<size_t>(len);
    }
    return out;
}

// ---- Logs and reset ----

namespace {
// Built on first use, so a line logged during the start-up of another global finds the list ready.
std::vector<std::string>& LogLines() {
    static std::vector<std::string> v;
    return v;
}
}  // namespace

void PlatDialogLogLine(const std::string& line) {
    LogLines().push_back(line);
    std::fprintf(stderr, "dialog: %s\n", line.c_str());
}

// A reference to the live list: it grows with later lines and is emptied by the reset.
const std::vector<std::string>& PlatDialogLog() { return LogLines(); }

// Forgets the dialogs without destroying their windows or telling the backend. Menus are freed
// here, so a window that still holds one must not use it afterwards.
void PlatDialogCoreReset() {
    gDialogs.clear();
    gMenus.clear();
    gFocus = nullptr;
    gLastError = 0;
    gRes = nullptr;
    LogLines().clear();
}
