// The tasks' ids and the ranges of their number fields; each task's description, with its
// routine, is in tasks/taskdescriptions.cpp.
#ifndef ARDO_TASKS_TASKDESCRIPTIONS_H
#define ARDO_TASKS_TASKDESCRIPTIONS_H

#include <cstdint>

// Group ids (1 to 5, taskwindow/catalogue.h) and task ids (from 1001) never overlap, so one
// tree node id names either a group or a task.
enum : int32_t {
    kTaskCreate = 1001,
    kTaskJoinAdjacent = 1002,
    kTaskInheritAdjacentSettings = 1003,
    kTaskDelete = 1004,
    kTaskCoverHoles = 1005,
    kTaskOffsetNumbering = 1006,
    kTaskOffsetLocation = 1007,
    kTaskSelectPrevious = 1008,
    kTaskSelectNext = 1009,
    kTaskRemovePositioning = 1010,
    kTaskResetDefaults = 1011,
    kTaskAlignToTop = 1012,
    kTaskAlignToBottom = 1013,
    kTaskAlignAllToTop = 1014,
    kTaskAlignAllToBottom = 1015,
    kTaskNumberingStyle = 1016,
    kTaskPrefixSuffix = 1017,
    kTaskDefaultFont = 1018,
    kTaskFontSize = 1019,
    kTaskRelativeFontSize = 1020,
    kTaskFontStyle = 1021,
    kTaskCountRegions = 1022,
    kTaskFindHole = 1023,
    kTaskFindOverlap = 1024,
};

// The ranges that the window applies when it reads a number field. Values read from the
// settings file are taken as they are.
constexpr int32_t kStartNumberMin = 1, kStartNumberMax = 10000;
constexpr int32_t kNumberingOffsetMin = -100, kNumberingOffsetMax = 100;
constexpr int32_t kLocationOffsetMin = -100, kLocationOffsetMax = 100;
constexpr int32_t kFontSizeMin = 4, kFontSizeMax = 48;
constexpr int32_t kRelativeFontSizeMin = 40, kRelativeFontSizeMax = 300;

#endif
