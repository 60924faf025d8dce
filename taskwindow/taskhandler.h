// Task handlers and the undo block they run in. A handler is short-lived: the task window
// makes one whenever it needs a task's cooperation (describe, show or read its controls, or
// run it) and deletes it straight after; the parameters live in the task settings.
#ifndef ARDO_TASKWINDOW_TASKHANDLER_H
#define ARDO_TASKWINDOW_TASKHANDLER_H

#include "framework/fcbase.h"
#include "taskwindow/taskdescription.h"

#include <cstdint>

class FCUI;
class FCString;
class FCControl;
class FCTaskControlInfos;
class FCUndoBlock;

class __FCUndoBlockHandler : public __FCBase {
public:
    // The task's work; true keeps the changes (the block is ended), false drops them.
    virtual bool Execute() = 0;

    FCUndoBlock* GetUndoBlock() const { return undoBlock_; }
    void SetUndoBlock(FCUndoBlock* block) { undoBlock_ = block; }

private:
    FCUndoBlock* undoBlock_ = nullptr;  // not owned
};

// The thirteen task controls of the task window that a handler may use, by slot; none is
// owned.
struct FCTaskControls {
    FCControl* items[kTaskSlotCount] = {};
    FCControl* At(TaskSlot slot) const { return items[static_cast<int32_t>(slot)]; }
};

// A group's handler: what it does for a task comes from the task's description, its controls
// and its routine (taskwindow/taskdescription.h).
class FCMeasureNumberTaskBlockHandler : public __FCUndoBlockHandler {
public:
    FCMeasureNumberTaskBlockHandler(int32_t taskId, FCUI* ui) : taskId_(taskId), ui_(ui) {}

    // Runs the task's routine on the selection; false without a selection the host hands
    // over, or for an id that no description has.
    bool Execute() override;
    // Adds one placement per control the task shows, in placing order.
    virtual void DescribeControls(FCTaskControlInfos* placements);
    // Labels' texts and the controls' contents from the task settings.
    virtual void ShowValues();
    // After the user changed one of the task's popups or check boxes.
    virtual void ControlChanged();
    // The controls back into the task settings, numbers clamped to their ranges.
    virtual void ReadValues();
    // Asked before the task runs; false stops the run silently.
    virtual bool CanExecute();

    int32_t GetTaskID() const { return taskId_; }
    FCUI* GetUI() const { return ui_; }
    // A host function the run found it needs only once under way (the document decides)
    // and that the host does not offer: the task fails, and the window names the function
    // as it names those a task needs before it starts. Null when there is none.
    void NoteMissingHostFunction(const char* name) { missing_ = name; }
    const char* MissingHostFunction() const { return missing_; }
    void SetControls(const FCTaskControls& controls) { controls_ = controls; }
    const FCTaskControls& Controls() const { return controls_; }

private:
    FCTaskControls controls_;
    int32_t taskId_;
    FCUI* ui_;                       // not owned
    const char* missing_ = nullptr;  // a static name
};

// One host edit (undo) block around a handler's Execute.
class FCUndoBlock : public __FCBase {
public:
    // Runs the handler inside a host edit block bearing the name (cut to 63 characters);
    // answers Execute's result. A host that refuses the block does not stop the task,
    // unless the block is required: then the handler does not run. Of a required block an
    // end the host refuses makes the run fail, its block cancelled.
    // A task that throws, or that built on a read the host refused, has its block cancelled
    // and answers false whatever it made of it.
    bool RunHandler(__FCUndoBlockHandler* handler, const FCString* name);
    bool IsOpen() const { return open_; }
    // Whether the last run failed on such an account rather than by the task's own choice.
    bool Faulted() const { return faulted_; }
    // For a task that writes to the score: its changes must be kept as one undo step or not
    // made at all.
    void SetBlockRequired(bool required) { blockRequired_ = required; }
    // Whether the last run of a required block stopped at a refused start or a refused end.
    bool StartRefused() const { return startRefused_; }
    bool EndRefused() const { return endRefused_; }

private:
    bool open_ = false;
    bool faulted_ = false;
    bool blockRequired_ = false;
    bool startRefused_ = false;
    bool endRefused_ = false;
};

#endif
