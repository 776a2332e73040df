#pragma once

/* What the robot's probe DLL and the robot share: the probe, hooked into the
   thread of a window of the program under test, answers a registered message
   sent to that window by filling this block, a named file mapping of the
   program's process. It reads what only the window's own process can: the
   font behind WM_GETFONT and its line height, the colours a control is painted with, the texts of
   a tooltip window's tools. */

#include <windows.h>

#define ROBOT_PROBE_MESSAGE L"TavrinRobotProbe"
#define ROBOT_PROBE_MAPPING L"Local\\TavrinRobotProbe-%lu" /* the process ID */
#define ROBOT_PROBE_HOOK "RobotProbeHook"

enum RobotProbeRequest { RobotProbeFont = 1, RobotProbeColors = 2, RobotProbeTools = 3 };

#define ROBOT_PROBE_MAX_TOOLS 64
#define ROBOT_PROBE_TEXT 256

typedef struct RobotProbeTool {
    UINT64 window; /* the tool's window (TTF_IDISHWND) or its ID */
    WCHAR text[ROBOT_PROBE_TEXT];
} RobotProbeTool;

typedef struct RobotProbeBlock {
    LONG request;  /* set by the robot */
    LONG answered; /* set by the probe: 1 done, -1 nothing to read */
    LOGFONTW font;
    LONG lineHeight; /* the font's cell height (tmHeight): the step of its lines */
    COLORREF textColor;
    COLORREF backColor; /* the brush the parent paints the control with */
    LONG transparent;   /* the control's text is drawn without a background */
    LONG toolCount;
    RobotProbeTool tools[ROBOT_PROBE_MAX_TOOLS];
} RobotProbeBlock;
