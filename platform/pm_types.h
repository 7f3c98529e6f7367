// Handle and record types of the window and drawing services the program uses,
// with the helpers that pack and unpack message parameters.
// Declarations only: the services themselves sit behind window_system and drawing_surface.
#pragma once

#include <cstdint>

using BYTE = uint8_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using LONG = int32_t;
using ULONG = uint32_t;
using BOOL = uint32_t;
using FIXED = int32_t;  // 16.16 fixed point
using PID = ULONG;
using TID = ULONG;


// Window-system handles: small integers handed out by the installed window system.
using HWND = ULONG;
using HAB = ULONG;
using HMQ = ULONG;
using HDC = ULONG;
using HPOINTER = ULONG;
using HMODULE = ULONG;
using HSWITCH = ULONG;
using HINI = ULONG;
constexpr HWND NULLHANDLE = 0;

// A presentation space is one drawing surface.
class drawing_surface;
using HPS = drawing_surface*;

// Message parameters are machine words; pointers travel through them unchanged.
using MPARAM = uintptr_t;
using MRESULT = uintptr_t;

constexpr FIXED MAKEFIXED(SHORT whole, USHORT fraction) {
    return static_cast<FIXED>(static_cast<uint32_t>(static_cast<uint16_t>(whole)) << 16 | fraction);
}
constexpr SHORT FIXEDINT(FIXED f) { return static_cast<SHORT>(f >> 16); }

constexpr MPARAM MPFROMSHORT(SHORT s) { return static_cast<MPARAM>(static_cast<USHORT>(s)); }
constexpr MPARAM MPFROMLONG(ULONG l) { return static_cast<MPARAM>(l); }
constexpr MPARAM MPFROM2SHORT(SHORT low, SHORT high) {
    return static_cast<MPARAM>(static_cast<ULONG>(static_cast<USHORT>(low)) |
                               static_cast<ULONG>(static_cast<USHORT>(high)) << 16);
}
inline MPARAM MPFROMP(const void* p) { return reinterpret_cast<MPARAM>(p); }
constexpr SHORT SHORT1FROMMP(MPARAM mp) { return static_cast<SHORT>(static_cast<USHORT>(mp & 0xFFFF)); }
constexpr SHORT SHORT2FROMMP(MPARAM mp) { return static_cast<SHORT>(static_cast<USHORT>((mp >> 16) & 0xFFFF)); }
constexpr USHORT USHORT1FROMMP(MPARAM mp) { return static_cast<USHORT>(mp & 0xFFFF); }
constexpr USHORT USHORT2FROMMP(MPARAM mp) { return static_cast<USHORT>((mp >> 16) & 0xFFFF); }
constexpr ULONG LONGFROMMP(MPARAM mp) { return static_cast<ULONG>(mp); }
inline void* PVOIDFROMMP(MPARAM mp) { return reinterpret_cast<void*>(mp); }
constexpr MRESULT MRFROMLONG(ULONG l) { return static_cast<MRESULT>(l); }

struct POINTL {
    LONG x = 0;
    LONG y = 0;
    friend bool operator==(const POINTL&, const POINTL&) = default;
};

struct RECTL {
    LONG xLeft = 0;
    LONG yBottom = 0;
    LONG xRight = 0;
    LONG yTop = 0;
    friend bool operator==(const RECTL&, const RECTL&) = default;
};

struct SIZEL {
    LONG cx = 0;
    LONG cy = 0;
};

// Character box in device units, 16.16 fixed point.
struct SIZEF {
    FIXED cx = 0;
    FIXED cy = 0;
    friend bool operator==(const SIZEF&, const SIZEF&) = default;
};

// Direction of the character baseline.
struct GRADIENTL {
    LONG x = 1;
    LONG y = 0;
};

// One polygon of GpiPolygons: it starts at the current position and runs through
// the ulPoints points; it is closed back to its start.
struct POLYGON {
    ULONG ulPoints = 0;
    POINTL* aPointl = nullptr;
};

struct AREABUNDLE {
    LONG lColor = 0;
    LONG lBackColor = 0;
    USHORT usMixMode = 0;
    USHORT usBackMixMode = 0;
    USHORT usSet = 0;
    USHORT usSymbol = 0;
    POINTL ptlRefPoint{};
};

struct FATTRS {
    USHORT usRecordLength = 0;
    USHORT fsSelection = 0;
    LONG lMatch = 0;
    char szFacename[32] = {};
    USHORT idRegistry = 0;
    USHORT usCodePage = 0;
    LONG lMaxBaselineExt = 0;
    LONG lAveCharWidth = 0;
    USHORT fsType = 0;
    USHORT fsFontUse = 0;
};

struct QMSG {
    HWND hwnd = NULLHANDLE;
    ULONG msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
    ULONG time = 0;
    POINTL ptl{};
};

using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

struct HELPINIT {
    ULONG cb = 0;
    ULONG ulReturnCode = 0;
    const char* pszTutorialName = nullptr;
    ULONG phtHelpTable = 0;  // 0xFFFF0000 | resource id for a table in the program's resources
    HMODULE hmodHelpTableModule = 0;
    HMODULE hmodAccelActionBarModule = 0;
    ULONG idAccelTable = 0;
    ULONG idActionBar = 0;
    const char* pszHelpWindowTitle = nullptr;
    ULONG fShowPanelId = 0;
    const char* pszHelpLibraryName = nullptr;
};

struct SWCNTRL {
    HWND hwnd = NULLHANDLE;
    HWND hwndIcon = NULLHANDLE;
    ULONG hprog = 0;
    PID idProcess = 0;
    ULONG idSession = 0;
    ULONG uchVisibility = 0;
    ULONG fbJump = 0;
    char szSwtitle[64] = {};
};

constexpr int CCHMAXPATH = 260;

struct FILEDLG {
    ULONG cbSize = 0;
    ULONG fl = 0;
    ULONG ulUser = 0;
    LONG lReturn = 0;  // DID_OK or DID_CANCEL once the dialog is closed
    LONG lSRC = 0;
    const char* pszTitle = nullptr;
    const char* pszOKButton = nullptr;
    PFNWP pfnDlgProc = nullptr;
    char szFullFile[CCHMAXPATH] = {};
    // Name filters offered instead of the mask in szFullFile: "Label (*.a *.b)" entries
    // separated by ";;", the first one chosen at the start. Null: the mask alone.
    const char* pszFilters = nullptr;
    // Once closed: the filter chosen, counted from 0 (0 also for the mask alone). A save
    // dialog adds the chosen filter's first extension to a name typed without one.
    ULONG ulFilter = 0;
};

// Creation parameter of the parameter dialogs: a size word and a model index word.
struct DLGPARAM {
    USHORT size = 4;
    USHORT index = 0;
};
