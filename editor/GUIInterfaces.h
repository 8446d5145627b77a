#pragma once

// The editor's seams towards the kernel, the host window and the custom
// views, so that the GUI never includes a shell or host header. Every
// operation runs on the host's user-interface thread unless stated.

#include <cstdint>
#include <string>

// A view the kernel may feed. refreshView runs on the GUI thread only; the
// producer operations may be called from one other thread (see LockFreeQueue).
class ICustomView {
public:
    virtual ~ICustomView() = default;
    // Takes everything queued for the view and redraws it.
    virtual void refreshView() = 0;
    virtual void queueDataValue(double /*value*/) {}
    // `message` is a ViewMessage in practice.
    virtual void deliverMessage(void* /*message*/) {}
};

// Stands for one custom view towards the kernel: the kernel keeps this
// wrapper, never the view, so a destroyed view cannot be reached through it.
class CustomViewController : public ICustomView {
public:
    explicit CustomViewController(ICustomView* customView) : view(customView) {}
    void refreshView() override
    {
        if (view) view->refreshView();
    }
    void queueDataValue(double value) override
    {
        if (view) view->queueDataValue(value);
    }
    void deliverMessage(void* message) override
    {
        if (view) view->deliverMessage(message);
    }
    void setView(ICustomView* customView) { view = customView; }
    ICustomView* getView() const { return view; }

private:
    ICustomView* view;  // not owned; null while detached
};

// The GUI's only channel to the kernel and the host.
class IGUIPluginConnector {
public:
    virtual ~IGUIPluginConnector() = default;
    // The kernel's answer; the name's wrapper is created or re-aimed first.
    virtual bool attachCustomView(std::string name, ICustomView* view) = 0;
    // False when `view` is not attached, else the kernel's answer.
    virtual bool detachCustomView(ICustomView* view) = 0;
    // The kernel's answer; false without a kernel.
    virtual bool notifyEditorOpened() = 0;
    virtual bool notifyEditorClosing() = 0;
    virtual bool notifyEditorTick() = 0;
    // A user edit: the kernel and the host parameter (normalized 0..1) follow.
    // The GUI sends every edit inside a gesture of the same id.
    virtual void reportControlChange(uint32_t controlId, double actualValue,
                                     double normalizedValue) = 0;
    // The user starts and ends changing a parameter (a drag from mouse down
    // to mouse up, or one click, menu pick or typed value). Hosts record
    // automation in touch and latch modes from these; every begin is
    // followed by one end of the same id.
    virtual void beginEditGesture(uint32_t /*controlId*/) {}
    virtual void endEditGesture(uint32_t /*controlId*/) {}
    // The host parameter's value; 0 for an unknown id.
    virtual double queryNormalizedValue(uint32_t controlId) = 0;
    virtual double queryActualValue(uint32_t controlId) = 0;
};

// Resizes the window the GUI lives in (sizes in pixels; left and top are 0).
class IGUIWindowFrame {
public:
    virtual ~IGUIWindowFrame() = default;
    virtual bool resizeWindow(double left, double top, double right, double bottom) = 0;
};

class IGUIView {
public:
    virtual ~IGUIView() = default;
    // `frame` is not owned and outlives the open GUI.
    virtual void attachWindowFrame(IGUIWindowFrame* frame) = 0;
};
