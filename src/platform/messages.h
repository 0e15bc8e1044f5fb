// SPDX-License-Identifier: GPL-3.0-or-later
// Message identifiers, notification codes and style bits, with the values the
// application relies on.
#pragma once

// Window messages.
constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_MOVE = 0x0003;  // lparam: client origin x (low), y (high)
constexpr unsigned WM_SIZE = 0x0005;  // wparam: SIZE_*, lparam: width (low), height (high)
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_SETTEXT = 0x000C;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUERYENDSESSION = 0x0011;
constexpr unsigned WM_QUIT = 0x0012;
constexpr unsigned WM_ERASEBKGND = 0x0014;
constexpr unsigned WM_SHOWWINDOW = 0x0018;
constexpr unsigned WM_COMMNOTIFY = 0x0044;  // wparam: comm id, lparam low word: CN_* flags
constexpr unsigned WM_KEYDOWN = 0x0100;     // wparam: VK_* key
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_INITDIALOG = 0x0110;
constexpr unsigned WM_COMMAND = 0x0111;  // wparam: id; lparam: control (low), notification (high)
constexpr unsigned WM_SYSCOMMAND = 0x0112;  // wparam: SC_*; lparam: x (low), y (high) for SC_MOVE
constexpr unsigned WM_TIMER = 0x0113;       // wparam: timer id
constexpr unsigned WM_INITMENU = 0x0116;    // a window's menu is about to open: set its marks
// The mouse in an owner-drawn window's client area: lparam x (low), y (high)
// in client pixels; wparam MK_* buttons held, and for the wheel its turn in
// the high word (WHEEL_DELTA a notch, positive away from the user).
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_MOUSEWHEEL = 0x020A;
constexpr unsigned WM_DROPFILES = 0x0233;  // wparam: drop handle
constexpr unsigned WM_USER = 0x0400;
constexpr unsigned MK_LBUTTON = 0x0001;
constexpr unsigned MK_RBUTTON = 0x0002;
constexpr int WHEEL_DELTA = 120;

// Check state of check boxes and radio buttons (the control library's values).
constexpr unsigned BM_GETCHECK = WM_USER;      // 1024: result 1 marked, 0 not
constexpr unsigned BM_SETCHECK = WM_USER + 1;  // 1025: wparam 1 mark, 0 clear

// List box requests (values of the 16-bit system).
constexpr unsigned LB_ADDSTRING = WM_USER + 1;  // lparam: const char*; result: index
constexpr unsigned LB_RESETCONTENT = WM_USER + 5;
constexpr unsigned LB_SETCURSEL = WM_USER + 7;  // wparam: index, or -1 for none
constexpr unsigned LB_GETCURSEL = WM_USER + 9;  // result: index or LB_ERR
constexpr unsigned LB_GETTEXT =
    WM_USER + 10;  // wparam: index; lparam: char* (256 bytes); result: length
constexpr unsigned LB_GETTEXTLEN = WM_USER + 11;
constexpr unsigned LB_GETCOUNT = WM_USER + 12;
constexpr unsigned LB_DIR =
    WM_USER + 14;  // wparam: DDL_* attributes; lparam: const char* path pattern
constexpr unsigned LB_FINDSTRING =
    WM_USER + 16;  // wparam: start after (-1 from the top); lparam: prefix
constexpr int LB_ERR = -1;

// List box notifications, in the high word of WM_COMMAND's long parameter.
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
// Button notification.
constexpr int BN_CLICKED = 0;

// Directory listing attributes for LB_DIR.
constexpr unsigned DDL_READWRITE = 0x0000;
constexpr unsigned DDL_DIRECTORY = 0x0010;
constexpr unsigned DDL_DRIVES = 0x4000;
constexpr unsigned DDL_EXCLUSIVE = 0x8000;

// File attribute bits.
constexpr unsigned FILE_ATTRIBUTE_DIRECTORY = 0x10;

// Comm notification flags.
constexpr int CN_RECEIVE = 1;

// System commands.
constexpr unsigned SC_MOVE = 0xF010;
constexpr unsigned SC_MINIMIZE = 0xF020;
constexpr unsigned SC_RESTORE = 0xF120;
constexpr unsigned SC_CLOSE = 0xF060;

// WM_SIZE kinds.
constexpr unsigned SIZE_RESTORED = 0;
constexpr unsigned SIZE_MINIMIZED = 1;

// Keys.
constexpr unsigned VK_RETURN = 0x0D;
constexpr unsigned VK_ESCAPE = 0x1B;
constexpr unsigned VK_TAB = 0x09;
constexpr unsigned VK_LEFT = 0x25;
constexpr unsigned VK_UP = 0x26;
constexpr unsigned VK_RIGHT = 0x27;
constexpr unsigned VK_DOWN = 0x28;

// Standard dialog command identifiers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDHELP_BWCC = 998;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_RESTORE = 9;

// GetSystemMetrics indices.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Window styles.
constexpr unsigned long WS_OVERLAPPED = 0x00000000UL;
constexpr unsigned long WS_POPUP = 0x80000000UL;
constexpr unsigned long WS_CHILD = 0x40000000UL;
constexpr unsigned long WS_MINIMIZE = 0x20000000UL;
constexpr unsigned long WS_VISIBLE = 0x10000000UL;
constexpr unsigned long WS_DISABLED = 0x08000000UL;
constexpr unsigned long WS_CAPTION = 0x00C00000UL;
constexpr unsigned long WS_BORDER = 0x00800000UL;
constexpr unsigned long WS_VSCROLL = 0x00200000UL;
constexpr unsigned long WS_HSCROLL = 0x00100000UL;
constexpr unsigned long WS_SYSMENU = 0x00080000UL;
constexpr unsigned long WS_THICKFRAME = 0x00040000UL;
constexpr unsigned long WS_GROUP = 0x00020000UL;
constexpr unsigned long WS_TABSTOP = 0x00010000UL;
constexpr unsigned long WS_MINIMIZEBOX = 0x00020000UL;
constexpr unsigned long WS_MAXIMIZEBOX = 0x00010000UL;
constexpr unsigned long WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr unsigned long DS_MODALFRAME = 0x80UL;
constexpr unsigned long DS_NOIDLEMSG = 0x100UL;

// Class styles.
constexpr unsigned CS_VREDRAW = 0x0001;
constexpr unsigned CS_HREDRAW = 0x0002;
constexpr unsigned CS_DBLCLKS = 0x0008;

// Default position and size for create_window.
constexpr int CW_USEDEFAULT = -32768;

// Message box styles.
constexpr unsigned MB_OK = 0x0000;
constexpr unsigned MB_ICONEXCLAMATION = 0x0030;

// DrawText flags.
constexpr unsigned DT_TOP = 0x0000;
constexpr unsigned DT_LEFT = 0x0000;
constexpr unsigned DT_CENTER = 0x0001;
constexpr unsigned DT_RIGHT = 0x0002;
constexpr unsigned DT_VCENTER = 0x0004;
constexpr unsigned DT_BOTTOM = 0x0008;
constexpr unsigned DT_SINGLELINE = 0x0020;

// Menu item flags for check_menu_item.
constexpr unsigned MF_BYCOMMAND = 0x0000;
constexpr unsigned MF_UNCHECKED = 0x0000;
constexpr unsigned MF_CHECKED = 0x0008;
// And for enable_menu_item.
constexpr unsigned MF_ENABLED = 0x0000;
constexpr unsigned MF_GRAYED = 0x0001;

// Comm escape functions.
constexpr int SETRTS = 3;
constexpr int CLRRTS = 4;
constexpr int SETDTR = 5;
constexpr int CLRDTR = 6;
