#pragma once

#include "VSTGUIBase.h"
#include "platform/IRunLoop.h"

#include <functional>

namespace VSTGUI {

// A periodic timer on the installed run loop (see IRunLoop.h). When it
// fires it calls its callback or sends kMsgTimer to its target object.
class CVSTGUITimer : public CBaseObject, private ITimerHandler {
public:
    // Compared by address: one definition for the whole program.
    static const char kMsgTimer[];
    using Callback = std::function<void(CVSTGUITimer*)>;

    // `target` is not remembered: its owner keeps it alive while the timer runs.
    CVSTGUITimer(CBaseObject* target, uint32_t fireTimeMilliseconds = 100, bool doStart = false);
    CVSTGUITimer(Callback callback, uint32_t fireTimeMilliseconds = 100, bool doStart = true);
    ~CVSTGUITimer() override;
    CVSTGUITimer(const CVSTGUITimer&) = delete;
    CVSTGUITimer& operator=(const CVSTGUITimer&) = delete;

    bool start();
    bool stop();
    bool isRunning() const { return running; }
    // Restarts a running timer with the new period.
    bool setFireTime(uint32_t milliseconds);
    uint32_t getFireTime() const { return fireTime; }

private:
    void onTimer() override;

    CBaseObject* target = nullptr;
    Callback callback;
    uint32_t fireTime;
    bool running = false;
};

}  // namespace VSTGUI
