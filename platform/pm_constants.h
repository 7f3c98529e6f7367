// Constants of the window and drawing services, under their platform names and
// with the values the program's texts give them.
#pragma once

#include "platform/pm_types.h"

// Colour indexes.
constexpr LONG CLR_DEFAULT = -3;
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
constexpr LONG CLR_BACKGROUND = 0;
constexpr LONG CLR_BLUE = 1;
constexpr LONG CLR_RED = 2;
constexpr LONG CLR_PINK = 3;
constexpr LONG CLR_GREEN = 4;
constexpr LONG CLR_CYAN = 5;
constexpr LONG CLR_YELLOW = 6;
constexpr LONG CLR_NEUTRAL = 7;
constexpr LONG CLR_DARKGRAY = 8;
constexpr LONG CLR_DARKBLUE = 9;
constexpr LONG CLR_DARKRED = 10;
constexpr LONG CLR_DARKPINK = 11;
constexpr LONG CLR_DARKGREEN = 12;
constexpr LONG CLR_DARKCYAN = 13;
constexpr LONG CLR_BROWN = 14;
constexpr LONG CLR_PALEGRAY = 15;

// Mixes.
constexpr LONG FM_DEFAULT = 0;
constexpr LONG FM_OVERPAINT = 2;
constexpr LONG FM_INVERT = 12;
constexpr LONG BM_DEFAULT = 0;
constexpr LONG BM_OVERPAINT = 2;
constexpr LONG BM_LEAVEALONE = 5;

// Line types.
constexpr LONG LINETYPE_DEFAULT = 0;
constexpr LONG LINETYPE_ALTERNATE = 9;

// Area patterns.
constexpr LONG PATSYM_DEFAULT = 0;
constexpr LONG PATSYM_DENSE1 = 1;
constexpr LONG PATSYM_DENSE2 = 2;
constexpr LONG PATSYM_DENSE3 = 3;
constexpr LONG PATSYM_DENSE4 = 4;
constexpr LONG PATSYM_DENSE5 = 5;
constexpr LONG PATSYM_DENSE6 = 6;
constexpr LONG PATSYM_DENSE7 = 7;
constexpr LONG PATSYM_DENSE8 = 8;
constexpr LONG PATSYM_SOLID = 16;

// GpiBox.
constexpr LONG DRO_FILL = 1;
constexpr LONG DRO_OUTLINE = 2;
constexpr LONG DRO_OUTLINEFILL = 3;

// GpiPolygons.
constexpr ULONG POLYGON_NOBOUNDARY = 0;
constexpr ULONG POLYGON_BOUNDARY = 1;
constexpr ULONG POLYGON_INCL = 0;
constexpr ULONG POLYGON_EXCL = 8;

// GpiSetAttrs.
constexpr LONG PRIM_AREA = 4;
constexpr ULONG ABB_COLOR = 0x0001;
constexpr ULONG ABB_SYMBOL = 0x0020;
constexpr ULONG ABB_SET = 0x0010;

// Text.
constexpr LONG CM_DEFAULT = 0;
constexpr LONG CM_MODE1 = 1;
constexpr LONG CM_MODE2 = 2;
constexpr LONG CM_MODE3 = 3;
constexpr LONG LCID_DEFAULT = 0;
constexpr USHORT FATTR_FONTUSE_OUTLINE = 0x0004;
constexpr USHORT FATTR_FONTUSE_TRANSFORMABLE = 0x0008;
constexpr LONG TXTBOX_TOPLEFT = 0;
constexpr LONG TXTBOX_BOTTOMLEFT = 1;
constexpr LONG TXTBOX_TOPRIGHT = 2;
constexpr LONG TXTBOX_BOTTOMRIGHT = 3;
constexpr LONG TXTBOX_CONCAT = 4;
constexpr LONG TXTBOX_COUNT = 5;
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_VCENTER = 0x0400;
constexpr ULONG DT_TEXTATTRS = 0x0040;

// Presentation space and device.
constexpr ULONG PU_PELS = 0x0008;
constexpr ULONG GPIT_MICRO = 0x1000;
constexpr ULONG GPIA_ASSOC = 0x4000;
constexpr LONG CAPS_HORIZONTAL_RESOLUTION = 8;
constexpr LONG CAPS_VERTICAL_RESOLUTION = 9;
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CXFULLSCREEN = 36;
constexpr LONG SV_CYFULLSCREEN = 37;

// Windows and classes.
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_TOP = 3;
constexpr ULONG CS_SIZEREDRAW = 0x0004;
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_MAXIMIZED = 0x00800000;
constexpr ULONG FCF_TITLEBAR = 0x0001;
constexpr ULONG FCF_SYSMENU = 0x0002;
constexpr ULONG FCF_MENU = 0x0004;
constexpr ULONG FCF_SIZEBORDER = 0x0008;
constexpr ULONG FCF_MINBUTTON = 0x0010;
constexpr ULONG FCF_MAXBUTTON = 0x0020;
constexpr ULONG FCF_TASKLIST = 0x0400;
constexpr ULONG FCF_SHELLPOSITION = 0x0800;
constexpr ULONG FCF_ICON = 0x4000;
constexpr ULONG FRAME_FLAGS_MAIN = 0x4C3F;
constexpr LONG QW_PARENT = 5;
constexpr ULONG FID_MENU = 0x8005;
constexpr ULONG FID_CLIENT = 0x8008;
// The frame's status line under the client; its text is set with WinSetWindowText.
constexpr ULONG FID_STATUSLINE = 0x8030;

// Messages.
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_SIZE = 0x0007;
constexpr ULONG WM_COMMAND = 0x0020;
constexpr ULONG WM_CONTROL = 0x0030;
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002A;
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_ERASEBACKGROUND = 0x004F;
constexpr ULONG WM_INITDLG = 0x003B;
constexpr ULONG WM_MOUSEMOVE = 0x0070;
constexpr ULONG WM_BUTTON1DOWN = 0x0071;
constexpr ULONG WM_BUTTON1UP = 0x0072;
constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
constexpr ULONG WM_BUTTON2DOWN = 0x0074;
constexpr ULONG WM_BUTTON2UP = 0x0075;
constexpr ULONG WM_BUTTON2DBLCLK = 0x0076;
constexpr ULONG WM_BUTTON3DOWN = 0x0077;
constexpr ULONG WM_BUTTON3UP = 0x0078;
constexpr ULONG WM_BUTTON3DBLCLK = 0x0079;
constexpr ULONG WM_CHAR = 0x007A;
constexpr ULONG WM_TIMER = 0x0024;
// The program's own messages, from WM_USER on.
constexpr ULONG WM_USER = 0x1000;
// The wheel turned over the client: mp1 the pointer as for the buttons, mp2 low word
// the notches (positive away from the user), high word the KC_ shift flags.
constexpr ULONG WM_MOUSEWHEEL = WM_USER + 1;
// Files were dropped on the client; WinTakeDroppedFiles hands them out.
constexpr ULONG WM_FILESDROPPED = WM_USER + 2;
constexpr ULONG MM_SETITEMTEXT = 0x018E;
constexpr ULONG MM_SETITEMATTR = 0x0192;
constexpr ULONG MM_QUERYITEMATTR = 0x0193;
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;
constexpr ULONG HM_DISPLAY_HELP = 0x0222;
constexpr ULONG HM_HELP_CONTENTS = 0x022B;

// WM_CHAR flags and virtual keys.
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;
constexpr USHORT VK_NEWLINE = 0x08;
constexpr USHORT VK_ESC = 0x0F;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_ENTER = 0x1E;
constexpr USHORT VK_F5 = 0x24;

// WM_CONTROL notification of a button.
constexpr USHORT BN_CLICKED = 1;

// Command sources of WM_COMMAND (high word of mp2).
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_OTHER = 0;

// Menu item attributes.
constexpr USHORT MIA_NODISMISS = 0x0020;
constexpr USHORT MIA_CHECKED = 0x2000;
constexpr USHORT MIA_DISABLED = 0x4000;

// Message boxes.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_QUERY = 0x0010;
constexpr ULONG MB_CRITICAL = 0x0040;
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;

// Dialog results.
constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xFFFF;

// File dialog flags.
constexpr ULONG FDS_CENTER = 0x00000001;
constexpr ULONG FDS_HELPBUTTON = 0x00000008;
constexpr ULONG FDS_OPEN_DIALOG = 0x00000100;
constexpr ULONG FDS_SAVEAS_DIALOG = 0x00000200;

// System pointers.
constexpr LONG SPTR_ARROW = 1;
constexpr LONG SPTR_WAIT = 3;
constexpr LONG SPTR_MOVE = 5;
// Pointers of the program's own beyond the system set.
constexpr LONG SPTR_CROSS = 40;  // aiming: Cut and Select
constexpr LONG SPTR_HAND = 41;   // holding the scene while dragging it

// WinPeekMsg options.
constexpr ULONG PM_NOREMOVE = 0x0000;
constexpr ULONG PM_REMOVE = 0x0001;

// The user's profile.
constexpr HINI HINI_USERPROFILE = static_cast<HINI>(-1);

// Switch list.
constexpr ULONG SWL_JUMPABLE = 2;
constexpr ULONG SWL_VISIBLE = 4;
