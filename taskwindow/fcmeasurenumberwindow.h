// The plug-in's one window: "Ardo Measure Numbers", a modeless, resizable dialog with the tree
// of task groups and tasks, the selected task's description and controls, Apply and Close.
#ifndef ARDO_TASKWINDOW_FCMEASURENUMBERWINDOW_H
#define ARDO_TASKWINDOW_FCMEASURENUMBERWINDOW_H

#include "taskwindow/catalogue.h"
#include "taskwindow/taskhandler.h"
#include "ui/fcresourcewindow.h"

#include <cstdint>
#include <memory>
#include <vector>

class FCString;
class FCUI;
class FCCtrlButton;
class FCCtrlStatic;
class FCCtrlTree;
class FCCtrlLine;
class FCControl;
class FCTaskControlInfos;
class FCMeasureNumberTaskBlockHandler;
struct TaskWindowGeometry;

// The dialog resource of the task window, and its items besides the buttons (IDOK, IDCANCEL)
// and the task controls (kFirstTaskControlItem on, one per TaskSlot).
constexpr int32_t kTaskWindowResourceID = 20128;
enum : int32_t {
    kItemTasksLabel = 101,
    kItemTree = 102,
    kItemDescription = 119,
};

// Makes the handler of a task's group, or null for an id of no group. The handlers stand
// above the window, so whoever creates the window hands it the one function that knows them.
using FCGroupHandlerFactory = std::unique_ptr<FCMeasureNumberTaskBlockHandler> (*)(int32_t taskId, FCUI* ui);

class FCMeasureNumberWindow : public FCResourceWindow {
public:
    // Reads the task settings and the stored geometry from the preferences file.
    explicit FCMeasureNumberWindow(FCUI* ui);
    ~FCMeasureNumberWindow() override;

    void CloseWindow() override;
    void InitWindow() override;
    // Apply (the button or Enter) runs the task of the selected tree node.
    void HandleOk() override;
    bool HandleCommand(FCControl* control) override;
    void HandleActivate(bool active) override;
    void HandleResize(int newWidth, int newHeight, int oldWidth, int oldHeight) override;
    void HandleDestroy() override;

    void SetHandlerFactory(FCGroupHandlerFactory factory) { handlerFactory_ = factory; }
    void CreateControls();
    void BuildPlacements();
    // The handler of the task's group with the window's task controls, or null for an id
    // that is not a task. The caller owns it.
    std::unique_ptr<FCMeasureNumberTaskBlockHandler> CreateHandler(int32_t taskId);
    void ShowSelectedTask();
    void LayOutTaskControls(int32_t taskId);
    // The placing part of the layout: the task's controls into the area as it is now.
    void PlaceTaskControls(int32_t taskId);
    // Puts the placed controls into the dialog's order of items as they are laid out.
    void OrderTaskControls(FCTaskControlInfos* placements);
    void HideTaskControls();
    void EnableTaskControls();
    void ShowFixedTexts();
    void SelectRememberedTask();
    void ApplyTask();
    // Reads the task's controls into the settings: all read, a read the host refused, or a
    // number field whose text is no whole number; unless all was read, the settings stay as
    // they were.
    enum class ValuesRead { kRead, kRefused, kNotANumber };
    ValuesRead ReadValuesOrKeep(FCMeasureNumberTaskBlockHandler* handler);
    void ShowHostLacks(int32_t taskId, const FCString& missing);
    void ShowScoreNotChanged(int32_t taskId, bool startRefused);
    void ShowNotANumber(int32_t taskId);

    // The window's stored geometry, as the preferences file carries it.
    void GetGeometry(TaskWindowGeometry* geometry) const;
    // What closing remembers of the window: its geometry and the selected task.
    void RememberWindowState();

    int32_t GetCurrentTask() const { return currentTask_; }
    bool GetShadeOption() const { return shadeOption_; }
    FCCtrlTree* GetTree() const { return tree_; }
    FCCtrlStatic* GetDescription() const { return description_; }
    FCTaskControlInfos* GetPlacements(int32_t row) const;
    // The thirteen task controls in the window's field order (TaskSlot).
    int32_t GetTaskControlCount() const { return kTaskSlotCount; }
    FCControl* GetTaskControl(int32_t index) const;

private:
    void Beep();

    FCCtrlButton* apply_ = nullptr;
    FCCtrlButton* close_ = nullptr;
    FCCtrlStatic* tasksLabel_ = nullptr;
    FCCtrlTree* tree_ = nullptr;
    FCTaskControls taskControls_;
    FCCtrlLine* areaMarker_ = nullptr;
    FCCtrlStatic* description_ = nullptr;
    FCUI* ui_;  // not owned
    FCGroupHandlerFactory handlerFactory_ = nullptr;
    int32_t currentTask_ = 0;
    bool shadeOption_ = false;
    std::vector<std::unique_ptr<FCTaskControlInfos>> placements_;  // one per row
};

#endif
