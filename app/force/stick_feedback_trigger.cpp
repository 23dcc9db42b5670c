/*
 * Polls one bound aircraft and turns its state into stick-effect messages, delivered through the
 * post office of the aircraft's world. Bind stores the aircraft and its world together; until then
 * Update does nothing. A crash or destruction posts one impact and skips the other checks of that
 * call.
 */
#include "app/force/stick_feedback_trigger.h"

#include <limits>

#include "app/kernel/address_book.h"
#include "app/kernel/game_world.h"
#include "app/kernel/post_office.h"
#include "platform/base/float_convert.h"

void CStickFeedbackTrigger::Bind(StickFeedbackAircraft* aircraft) {
    aircraft_ = aircraft;
    world_ = aircraft ? aircraft->FeedbackWorld() : nullptr;
    // With a null aircraft the world is null too, and Post drops this message.
    Post(kStickForce, 0, 0.0f);
}

void CStickFeedbackTrigger::Reset() {
    aircraft_ = nullptr;
    world_ = nullptr;
}

void CStickFeedbackTrigger::Post(uint32_t id, uint32_t p1, float p2) {
    if (world_ && world_->postOffice) world_->postOffice->Deliver(kGroupStickEffects, id, p1, FloatWord(p2), 0);
}

int CStickFeedbackTrigger::Update() {
    if (!aircraft_) return 1;
    StickFeedbackAircraft& a = *aircraft_;
    if (a.FeedbackHeightAboveGround() < -5.0f || a.FeedbackDestroyed()) {
        Post(kStickImpact, 0, 0.0f);
        return 1;
    }
    if (a.FeedbackMachNumber() > 0.8f) Post(kStickBuffet, 0, 1.0f);
    if (a.FeedbackStickShaker()) Post(kStickStallShaker, 0, 0.0f);
    if (a.FeedbackFlaps() > 0.0f && a.FeedbackAirDensity() * a.FeedbackAirspeed() * 249.10818f > 250.0f)
        Post(kStickBuffet, 0, 1.0f);
    AircraftHitRecord& hit = a.FeedbackHitRecord();
    if (hit.marker != -1) {
        // The direction in hundredths of a degree; an angle beyond what that holds is cut to
        // the limit, a NaN is straight ahead.
        constexpr int32_t kLimit = std::numeric_limits<int32_t>::max() / 100;
        // 1.5708 radians become 90 degrees and are posted as 9000. The limit is 21474836, so the
        // multiplication by 100 still fits 32 bits.
        const int32_t degrees = platform::TruncateClamped<int32_t>(hit.angle * 57.29578f, -kLimit, kLimit, 0);
        Post(kStickImpact, static_cast<uint32_t>(degrees * 100), 0.0f);
        // This writes through the reference into the aircraft's own record, so one hit is posted
        // once.
        hit = AircraftHitRecord{};
    }
    return 1;
}
