// The drawing operations the program calls, by their platform names. Each one
// forwards to the drawing_surface its HPS refers to; a null HPS draws nothing.
#pragma once

#include "platform/drawing_surface.h"
#include "platform/pm_constants.h"

HPS GpiCreatePS(HAB hab, HDC hdc, SIZEL* page, ULONG options);
BOOL GpiDestroyPS(HPS hps);
BOOL DevQueryCaps(HDC hdc, LONG start, LONG count, LONG* out);

BOOL GpiSetCurrentPosition(HPS hps, const POINTL* p);
BOOL GpiQueryCurrentPosition(HPS hps, POINTL* p);
LONG GpiLine(HPS hps, const POINTL* p);
// Lines from the first point to the second, the third to the fourth and so on; the
// current position ends at the last point.
LONG GpiPolyLineDisjoint(HPS hps, LONG count, const POINTL* points);
LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG h_round, LONG v_round);
LONG GpiPolygons(HPS hps, ULONG count, const POLYGON* polygons, ULONG options, ULONG model);
// Not a platform call but our own batch form of it: each polygon filled by itself, as
// GpiPolygons fills one polygon with the current position at its first point.
LONG draw_polygon_series(HPS hps, ULONG count, const POLYGON* polygons, ULONG options, ULONG model);
// The same for the cells of a mesh, listed by their first corners in painting order.
LONG draw_mesh_cell_series(HPS hps, const mesh_cell_order& cells, ULONG options, ULONG model);
BOOL GpiSetColor(HPS hps, LONG colour);
BOOL GpiSetBackColor(HPS hps, LONG colour);
BOOL GpiSetBackMix(HPS hps, LONG mix);
BOOL GpiSetMix(HPS hps, LONG mix);
BOOL GpiSetLineType(HPS hps, LONG type);
BOOL GpiSetPattern(HPS hps, LONG pattern);
// Area attributes: ABB_COLOR in `mask` sets lColor; ABB_SYMBOL sets usSymbol;
// ABB_SET or ABB_SYMBOL in `defaults` resets the pattern to PATSYM_DEFAULT.
BOOL GpiSetAttrs(HPS hps, LONG primitive, ULONG mask, ULONG defaults, const AREABUNDLE* bundle);
LONG GpiCreateLogFont(HPS hps, const char* name, LONG lcid, const FATTRS* attrs);
BOOL GpiSetCharSet(HPS hps, LONG lcid);
BOOL GpiSetCharMode(HPS hps, LONG mode);
BOOL GpiSetCharBox(HPS hps, const SIZEF* box);
BOOL GpiQueryCharBox(HPS hps, SIZEF* box);
BOOL GpiSetCharAngle(HPS hps, const GRADIENTL* angle);
BOOL GpiSetCharShear(HPS hps, const POINTL* shear);
LONG GpiCharStringAt(HPS hps, const POINTL* at, LONG count, const char* text);
// `points` receives TXTBOX_COUNT points (count must be 5).
BOOL GpiQueryTextBox(HPS hps, LONG length, const char* text, LONG count, POINTL* points);
BOOL GpiErase(HPS hps);
BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour);
LONG WinDrawText(HPS hps, LONG count, const char* text, const RECTL* rect, LONG foreground, LONG background,
                 ULONG flags);
