// The names of every menu item, dialog and dialog control of the program's resources.
// The resources, the command dispatch, the dialog procedures and the tests use these
// names; a number appears only here. New menu items and controls get their name here.
#pragma once

#include "platform/pm_types.h"

// Menu bar items and their submenus (resource 1).
constexpr USHORT IDM_FILE = 10;
constexpr USHORT IDM_EDIT = 12;
constexpr USHORT IDM_MODELS = 40;
constexpr USHORT IDM_ACTION = 80;
constexpr USHORT IDM_VIEW = 96;
constexpr USHORT IDM_DRAW = 100;
constexpr USHORT IDM_OPTIONS = 82;
constexpr USHORT IDM_ZOOM = 84;
constexpr USHORT IDM_PARAMETERS = 110;
constexpr USHORT IDM_HELP = 201;
constexpr USHORT IDM_DEMOS = 90;

// File.
constexpr USHORT IDM_EXIT = 28;
constexpr USHORT IDM_ABOUT = 30;
constexpr USHORT IDM_SAVE_PICTURE = 31;
constexpr USHORT IDM_IMPORT = 32;
constexpr USHORT IDM_EXPORT = 33;
constexpr USHORT IDM_OBJ_TRIANGLES = 34;
// File > Recent Files: its eight places, the newest file first.
constexpr USHORT IDM_RECENT_FILES = 3200;
constexpr USHORT IDM_RECENT_FIRST = 3201;
constexpr USHORT IDM_RECENT_LAST = 3208;

// Edit.
constexpr USHORT IDM_CUT = 14;

// 3D Models; the seven demos are IDM_MODEL1 + k for demo slot k.
constexpr USHORT IDM_MODEL1 = 901;
constexpr USHORT IDM_MODEL7 = 907;
constexpr USHORT IDM_ASCII_INPUT = 908;
constexpr USHORT IDM_SELECT_MODELS = 909;
constexpr USHORT IDM_SELECT_ALL = 910;
constexpr USHORT IDM_DISPLAY_ALL = 911;
constexpr USHORT IDM_DESTROY_ACTIVE = 912;
constexpr USHORT IDM_CLEAR_ALL = 913;
constexpr USHORT IDM_ASCII_OUTPUT = 914;
// The menu item of demo slot k (0 to 6).
constexpr USHORT demo_model_item(int k) { return static_cast<USHORT>(IDM_MODEL1 + k); }

// Action.
constexpr USHORT IDM_CONSTRUCTION = 81;
constexpr USHORT IDM_TRANSFORM = 94;
constexpr USHORT IDM_SHIFT_FOCUS = 93;
constexpr USHORT IDM_WALK = 85;
constexpr USHORT IDM_MINI_VR = 60;

// View.
constexpr USHORT IDM_REDRAW = 70;
// View > Draw.
constexpr USHORT IDM_VISUAL_BOUND = 101;
constexpr USHORT IDM_IMAGE_MESH = 102;
constexpr USHORT IDM_WIRE_FRAME = 103;
constexpr USHORT IDM_COVER_SURFACE = 104;
constexpr USHORT IDM_BODY_COORD = 113;
constexpr USHORT IDM_WORLD_COORD = 105;
// View > Options.
constexpr USHORT IDM_WORLD_COORDINATE = 72;
constexpr USHORT IDM_BODY_COORDINATE = 74;
constexpr USHORT IDM_BOUNDING_WIRE_BOX = 106;
constexpr USHORT IDM_NUMERICAL_COORD = 108;
constexpr USHORT IDM_SOLID_COORDINATE = 107;
constexpr USHORT IDM_HIDE_HIDDEN_LINES = 98;
constexpr USHORT IDM_COVERING_SURFACES = 99;
constexpr USHORT IDM_SHADED_SURFACES = 114;
constexpr USHORT IDM_HEIGHT_COLOURS = 115;
constexpr USHORT IDM_SMOOTH_EDGES = 116;
constexpr USHORT IDM_BOX_CLIPPING = 64;
constexpr USHORT IDM_SOUND = 63;
// View > Zoom.
constexpr USHORT IDM_SCREEN_ZOOM = 97;
constexpr USHORT IDM_TELESCOPE = 62;

// Parameters.
constexpr USHORT IDM_OBJECTS = 124;
constexpr USHORT IDM_TRANSFORM_PARAMETERS = 121;
constexpr USHORT IDM_EYE_SCREEN = 122;
constexpr USHORT IDM_IMAGE_TRANSF = 123;

// Help.
constexpr USHORT IDM_HELP_INDEX = 204;
constexpr USHORT IDM_GENERAL_HELP = 302;
constexpr USHORT IDM_KEYS_HELP = 205;
constexpr USHORT IDM_USING_HELP = 202;
constexpr USHORT IDM_PRODUCT_INFO = 203;

// Dialog templates.
constexpr ULONG DLG_TRANSFORM = 1000;
constexpr ULONG DLG_EYE_SCREEN = 2000;
constexpr ULONG DLG_IMAGE = 3000;
constexpr ULONG DLG_MESH = 4000;
constexpr ULONG DLG_REGION = 5000;
constexpr ULONG DLG_ABOUT = 5500;
// Asked for by Product information; the program has no template of this id.
constexpr ULONG DLG_PRODUCT_INFO = 206;

// Model Parameter Region Definition (DLG_REGION).
constexpr USHORT ID_REGION_U_MIN = 5020;
constexpr USHORT ID_REGION_U_MAX = 5040;
constexpr USHORT ID_REGION_V_MIN = 5060;
constexpr USHORT ID_REGION_V_MAX = 5080;
constexpr USHORT ID_REGION_OK = 5090;
constexpr USHORT ID_REGION_CANCEL = 5100;
constexpr USHORT ID_REGION_HELP = 5110;

// Transformation Menu (DLG_TRANSFORM).
constexpr USHORT ID_TRANSLATE_ON = 1105;
constexpr USHORT ID_TRANSLATE_OFF = 1107;
constexpr USHORT ID_TRANSFORM_AX = 1102;
constexpr USHORT ID_TRANSFORM_AY = 1103;
constexpr USHORT ID_TRANSFORM_AZ = 1109;
constexpr USHORT ID_ROTATE_ON = 1111;
constexpr USHORT ID_ROTATE_OFF = 1112;
constexpr USHORT ID_TRANSFORM_PHI = 1114;
constexpr USHORT ID_TRANSFORM_THETA = 1116;
constexpr USHORT ID_TRANSFORM_GAMMA = 1118;
constexpr USHORT ID_SCALE_ON = 1119;
constexpr USHORT ID_SCALE_OFF = 1120;
constexpr USHORT ID_TRANSFORM_SX = 1126;
constexpr USHORT ID_TRANSFORM_SY = 1123;
constexpr USHORT ID_TRANSFORM_SZ = 1125;
constexpr USHORT ID_TRANSFORM_OK = 1127;
constexpr USHORT ID_TRANSFORM_CANCEL = 1128;
constexpr USHORT ID_TRANSFORM_HELP = 1129;

// Screen and Observer Menu (DLG_EYE_SCREEN).
constexpr USHORT ID_EYE_ANGLE = 2002;
constexpr USHORT ID_EYE_PHI = 2005;
constexpr USHORT ID_EYE_THETA = 2007;
constexpr USHORT ID_EYE_DIST = 2010;
constexpr USHORT ID_EYE_DEFAULT = 2014;
constexpr USHORT ID_EYE_OK = 2011;
constexpr USHORT ID_EYE_CANCEL = 2012;
constexpr USHORT ID_EYE_HELP = 2013;

// Image Menu (DLG_IMAGE).
constexpr USHORT ID_IMAGE_LEFT = 3002;
constexpr USHORT ID_IMAGE_RIGHT = 3003;
constexpr USHORT ID_IMAGE_UP = 3004;
constexpr USHORT ID_IMAGE_DOWN = 3005;
constexpr USHORT ID_IMAGE_CLOCKWISE = 3011;
constexpr USHORT ID_IMAGE_COUNTER_CLOCKWISE = 3012;
constexpr USHORT ID_IMAGE_OK = 3015;
constexpr USHORT ID_IMAGE_CANCEL = 3016;
constexpr USHORT ID_IMAGE_HELP = 3017;

// 3D Objects: Mesh Info (DLG_MESH).
constexpr USHORT ID_MESH_NU = 4001;
constexpr USHORT ID_MESH_NV = 4002;
constexpr USHORT ID_MESH_U_EDGES_ON = 4006;
constexpr USHORT ID_MESH_U_EDGES_OFF = 4007;
constexpr USHORT ID_MESH_V_EDGES_ON = 4009;
constexpr USHORT ID_MESH_V_EDGES_OFF = 4010;
constexpr USHORT ID_MESH_DIAG_ALTERNATING = 4012;
constexpr USHORT ID_MESH_DIAG_AUTOMATIC = 4013;
constexpr USHORT ID_MESH_DIAG_VISIBLE = 4015;
constexpr USHORT ID_MESH_DIAG_INVISIBLE = 4016;
constexpr USHORT ID_MESH_DEFAULT = 4020;
constexpr USHORT ID_MESH_OK = 4018;
constexpr USHORT ID_MESH_CANCEL = 4017;
constexpr USHORT ID_MESH_HELP = 4019;

// About.... (DLG_ABOUT).
constexpr USHORT ID_ABOUT_OK = 5501;
