#pragma once
// What the simulator saw of one flip, from the swipe that launched it to the reveal.

#include <array>

namespace sim {

/// One simulated flip. Heights are of the coin's centre above the floor, in world units;
/// times in seconds of game time.
struct FlipRecord {
    /// 1 for the first flip of a run.
    int index = 0;

    // The swipe that launched the coin (the last one tried).
    /// Swipes played until one launched the coin (1 when the first did).
    int swipesTried = 0;
    /// The swipe's straight-line length in pixels, sweep duration and direction (90 = up).
    float swipeLength = 0.0f;
    float swipeDuration = 0.0f;
    float swipeAngle = 90.0f;
    /// The launch the swipe analysis decided: strength, spin impulse, sideways aim.
    float launchStrength = 0.0f;
    float launchTorque = 0.0f;
    float launchX = 0.0f;

    // The flip.
    /// The face up after the random turn-over at launch.
    bool startHeads = false;
    /// The face revealed (meaningful only when revealed).
    bool landedHeads = false;
    /// The controller revealed the flip before the simulator's time limit.
    bool revealed = false;
    /// Launch to reveal (to the limit when not revealed).
    double duration = 0.0;
    /// Wind gusts that blew the coin off its edge.
    int gusts = 0;
    /// |heads normal . up| when the first gust was called for (1 flat, 0 standing on its
    /// edge); -1 when no gust blew. Tells a coin standing on its edge from one leaning.
    float firstGustFaceUp = -1.0f;
    float peakHeight = 0.0f;
    float lowestHeight = 0.0f;
    /// The lowest point of the coin body (its rim or a face) relative to the floor, at the
    /// lowest after any physics step of the flight: negative when part of the coin was in
    /// the floor (its collider is off while it rises).
    float deepestPoint = 0.0f;
    /// The coin's centre was below the floor after some physics step.
    bool fellBelowFloor = false;
    /// FellThroughFloor analytics events during the flip (the coin body's own recovery).
    int fellThroughEvents = 0;
    /// Half-turns in the air before the first contact: the angle the heads normal turned
    /// through, summed step by step, over 180 degrees. The spin about the face's own axis
    /// does not count; a coin that wobbles like a thrown plate counts only its tilting.
    float halfTurns = 0.0f;

    // Contacts, as the coin body classified them.
    /// Impacts that made a sound, by level 1..4 (index 0 is level 1).
    std::array<int, 4> impacts{0, 0, 0, 0};
    /// The hardest level among them, 0 when none.
    int hardestImpactLevel = 0;
    /// The largest relative speed of any contact that began (units per second).
    float hardestImpactSpeed = 0.0f;
    /// The coin was SPINNING on its edge at some physics step, for this long in all.
    bool spunOnEdge = false;
    double edgeSpinSeconds = 0.0;
    /// It went from spinning on its edge to WOBBLING (dropped from its edge and rocked down).
    bool wobbledDown = false;

    // Where it came to rest.
    /// Horizontal distance from the launch point to the resting place.
    float restDistance = 0.0f;
    /// Distance from the camera to the coin at the reveal (0 without a camera).
    float cameraDistance = 0.0f;
};

}  // namespace sim
