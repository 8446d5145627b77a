/*
 * Drives a periodic timer through the installed run loop. start and stop register and unregister
 * the timer handler and track a running flag. When the timer fires, the callback is used if
 * present; otherwise kMsgTimer is sent to the target.
 */
#include "CVSTGUITimer.h"

namespace VSTGUI {

// Receivers compare the message pointer against this array, so its text does not matter.
const char CVSTGUITimer::kMsgTimer[] = "timer fired";

CVSTGUITimer::CVSTGUITimer(CBaseObject* timerTarget, uint32_t fireTimeMilliseconds, bool doStart)
    : target(timerTarget), fireTime(fireTimeMilliseconds)
{
    if (doStart) start();
}

CVSTGUITimer::CVSTGUITimer(Callback timerCallback, uint32_t fireTimeMilliseconds, bool doStart)
    : callback(std::move(timerCallback)), fireTime(fireTimeMilliseconds)
{
    if (doStart) start();
}

// Unregistering here ensures the run loop is never left holding a destroyed handler.
CVSTGUITimer::~CVSTGUITimer() { stop(); }

bool CVSTGUITimer::start()
{
    if (running) return true;
    // With no run loop installed, the timer is still marked running, but it never fires.
    if (IRunLoop* runLoop = getRunLoop()) runLoop->registerTimer(fireTime, this);
    running = true;
    return true;
}

bool CVSTGUITimer::stop()
{
    // Returns false when already stopped, so callers can tell whether anything changed.
    if (!running) return false;
    if (IRunLoop* runLoop = getRunLoop()) runLoop->unregisterTimer(this);
    running = false;
    return true;
}

bool CVSTGUITimer::setFireTime(uint32_t milliseconds)
{
    fireTime = milliseconds;
    if (running) {
        // The period is passed only at registration, so a running timer is re-registered to apply
        // it.
        stop();
        start();
    }
    return true;
}

void CVSTGUITimer::onTimer()
{
    // Holds a reference so that the timer outlives a callback that releases it.
    SharedPointer<CVSTGUITimer> guard(this);
    if (callback)
        callback(this);
    else if (target)
        target->notify(this, kMsgTimer);
}

}  // namespace VSTGUI
