/*
 * Both awaits pass the suspended coroutine to the run's scheduler, reached through the promise's
 * owner, which must be set before the first await.
 */
#include "platform/scene/routine.hpp"

#include "platform/scene/component.hpp"
#include "platform/scene/scene.hpp"
#include "platform/scene/scheduler.hpp"

namespace pk {

void WaitSeconds::await_suspend(Routine::Handle h) const {
    h.promise().owner->scene().scheduler().resume_after(h, seconds);
}

void WaitFrame::await_suspend(Routine::Handle h) const {
    h.promise().owner->scene().scheduler().resume_after(h, 0);
}

}  // namespace pk
