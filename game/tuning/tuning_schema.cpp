#include "game/tuning/tuning_schema.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <vector>

namespace game::tuning {
namespace {

using K = ValueKind;

// The ranges are what a tuner could sensibly try, not today's values: wide enough to
// explore, narrow enough to catch a slip of sign or of a decimal point. Where a bound is
// not plain from the unit, the comment says what lies past it. Units: world units (1 unit =
// 2 cm), seconds of game time, pixels of a 1920-pixel-high screen, accelerations in g.
constexpr KeySpec kSchema[] = {
    // --- accelerometer_manager.txt: flick-by-tilt detection ---
    // Readings are kept this long; at 0 or below none is kept and no flick can complete.
    {"accelerometer_manager.txt", "accelFrameLifetime", K::FLOAT, 0.01, 10},
    {"accelerometer_manager.txt", "minAccelTime", K::FLOAT, 0, 5},
    // Phones' sensors read up to 8-16 g; past 20 no hand can reach the threshold.
    {"accelerometer_manager.txt", "minAccelMag", K::FLOAT, 0, 20},
    {"accelerometer_manager.txt", "maxAccelMag", K::FLOAT, 0, 20},
    {"accelerometer_manager.txt", "accelStopThreshold", K::FLOAT, 0, 1},
    // Frames; 10 s at 60 Hz is the most a still phone could need to count as idle.
    {"accelerometer_manager.txt", "idleFrameLimit", K::INT, 1, 600},

    // --- coin.txt: the coin body and the floor ---
    // 2 mm to 40 cm across; the reference coin is 1.213 x 0.0875.
    {"coin.txt", "coin.diameter", K::FLOAT, 0.1, 20},
    {"coin.txt", "coin.thickness", K::FLOAT, 0.01, 5},
    // Launch impulses are fixed, so the mass sets the throw: below 0.1 the weakest swipe
    // throws the coin out of view, above 50 the strongest hardly lifts it.
    {"coin.txt", "coin.mass", K::FLOAT, 0.1, 50},
    // Friction coefficients: rubber on rubber is about 1-2, nothing real is above.
    {"coin.txt", "coin.dynamicFriction", K::FLOAT, 0, 2},
    {"coin.txt", "coin.staticFriction", K::FLOAT, 0, 2},
    // Restitution: above 1 each bounce would add energy.
    {"coin.txt", "coin.bounciness", K::FLOAT, 0, 1},
    // Lever arms in units; negative lets the physics derive them from the coin's size, and
    // past 1 (more than the coin's radius and a half) the coin cannot roll at all.
    {"coin.txt", "coin.rollingFriction", K::FLOAT, -1, 1},
    {"coin.txt", "coin.spinningFriction", K::FLOAT, -1, 1},
    {"coin.txt", "coin.rimRollingResistance", K::FLOAT, 0, 1},
    // Damping is the share of speed lost per second; the physics clamps it to 0..1.
    {"coin.txt", "coin.linearDamping", K::FLOAT, 0, 1},
    {"coin.txt", "coin.angularDamping", K::FLOAT, 0, 1},
    // Speeds at which a sound loop is at full volume (the volume is the speed over this),
    // so never 0.
    {"coin.txt", "coin.maxWhirAngularVel", K::FLOAT, 1, 2000},
    {"coin.txt", "coin.maxSpinAngularVel", K::FLOAT, 1, 1000},
    {"coin.txt", "coin.maxRollAngularVel", K::FLOAT, 0.1, 500},
    {"coin.txt", "coin.maxSlideVel", K::FLOAT, 0.1, 100},
    {"coin.txt", "coin.isVerbose", K::BOOL},
    // |face normal . up| limits: 0 on the edge, 1 flat; tilted must stay below flat.
    {"coin.txt", "coin.tiltedBelow", K::FLOAT, 0.05, 0.99},
    {"coin.txt", "coin.flatAbove", K::FLOAT, 0.5, 1},
    // Speeds (units/s, rad/s) of the statuses; the still speeds at 0 would never settle.
    {"coin.txt", "coin.slideSpeed", K::FLOAT, 0, 100},
    {"coin.txt", "coin.slideAngularSpeed", K::FLOAT, 0, 1000},
    {"coin.txt", "coin.fizzleAngularSpeed", K::FLOAT, 0.01, 100},
    {"coin.txt", "coin.fizzleStayTime", K::FLOAT, 0, 2},
    {"coin.txt", "coin.stillAngularSpeed", K::FLOAT, 0.0001, 1},
    {"coin.txt", "coin.stillSpeed", K::FLOAT, 0.0001, 1},
    {"coin.txt", "floor.dynamicFriction", K::FLOAT, 0, 2},
    {"coin.txt", "floor.staticFriction", K::FLOAT, 0, 2},
    {"coin.txt", "floor.bounciness", K::FLOAT, 0, 1},
    {"coin.txt", "floor.rollingFriction", K::FLOAT, -1, 1},
    {"coin.txt", "floor.spinningFriction", K::FLOAT, -1, 1},

    // --- coin_camera.txt: the camera rig ---
    // Below 0 the eye is under the table.
    {"coin_camera.txt", "defaultHeight", K::FLOAT, 0, 50},
    // Distances behind the coin; closer than half a unit the coin fills the view.
    {"coin_camera.txt", "defaultDist", K::FLOAT, 0.5, 100},
    {"coin_camera.txt", "targetDistance", K::FLOAT, 0.5, 100},
    {"coin_camera.txt", "currentDistance", K::FLOAT, 0.5, 100},
    {"coin_camera.txt", "airDistance", K::FLOAT, 0.5, 100},
    {"coin_camera.txt", "maxCamHoldDist", K::FLOAT, 0.5, 100},
    // Easing rates per second; at 0 the camera would never move.
    {"coin_camera.txt", "distanceDamping", K::FLOAT, 0.01, 50},
    {"coin_camera.txt", "heightDamping", K::FLOAT, 0.01, 50},
    {"coin_camera.txt", "smoothSpeed", K::FLOAT, 0.01, 100},
    {"coin_camera.txt", "menuHeight", K::FLOAT, 0, 100},
    // Degrees per pixel dragged; negative turns the view the other way round.
    {"coin_camera.txt", "swipeSidewaysCamSpeed", K::FLOAT, -2, 2},
    // Units per pixel dragged down.
    {"coin_camera.txt", "swipeDownCamSpeed", K::FLOAT, 0, 0.1},
    // The tilt reading of the phone's y axis: gravity gives -1..1, a shaking hand a little
    // more.
    {"coin_camera.txt", "minAccelView", K::FLOAT, -2, 2},
    {"coin_camera.txt", "maxAccelView", K::FLOAT, -2, 2},
    {"coin_camera.txt", "minAccelViewTarget", K::FLOAT, -20, 20},
    {"coin_camera.txt", "maxAccelViewTarget", K::FLOAT, -20, 20},
    {"coin_camera.txt", "recZoom", K::FLOAT, 0, 50},
    // Closer than half a unit the coin fills the view; a hold past a minute outlasts a flip.
    {"coin_camera.txt", "revealDistance", K::FLOAT, 0.5, 100},
    {"coin_camera.txt", "revealHoldSeconds", K::FLOAT, 0, 60},
    // A smoothing time in seconds (0 follows at once); past 5 s the view lags a whole flip.
    {"coin_camera.txt", "cameraTracker.lerpSpeed", K::FLOAT, 0, 5},
    // An easing rate per second; at 0 the intro's point would never move.
    {"coin_camera.txt", "introCameraTracker.lerpSpeed", K::FLOAT, 0.01, 100},

    // --- coin_scene.txt: the flip scene's controller and graphics detection ---
    {"coin_scene.txt", "debugMode", K::BOOL},
    {"coin_scene.txt", "recMode", K::BOOL},
    {"coin_scene.txt", "showResult", K::BOOL},
    {"coin_scene.txt", "tapTimeThreshold", K::FLOAT, 0, 2},
    {"coin_scene.txt", "keyFlipMinStrength", K::FLOAT, 0, 20},
    {"coin_scene.txt", "keyFlipMaxStrength", K::FLOAT, 0, 20},
    {"coin_scene.txt", "keyFlipAim", K::FLOAT, 0, 2.2},
    {"coin_scene.txt", "fingerSlipThreshold", K::FLOAT, 0, 200},
    {"coin_scene.txt", "windSound", K::TEXT},
    {"coin_scene.txt", "edgeRestHoldTime", K::FLOAT, 0, 2},
    // A time scale: at 1 or below fast forward is no faster than play (the ramp divides by
    // the difference); past 20 a whole flip is over in a few frames.
    {"coin_scene.txt", "maxWarpSpeed", K::FLOAT, 1.01, 20},
    // Ramp lengths divide, so never 0.
    {"coin_scene.txt", "timeWarpInLength", K::FLOAT, 0.001, 10},
    {"coin_scene.txt", "timeWarpOutLength", K::FLOAT, 0.001, 10},
    // Ramp shapes give the share of the ramp done; the controller clamps them to 0..1, so a
    // key value outside it is a slip.
    {"coin_scene.txt", "timeWarpIn", K::CURVE, 0, 1},
    {"coin_scene.txt", "timeWarpOut", K::CURVE, 0, 1},
    // Physics steps: under 0.5 ms a frame at 60 Hz needs over 30 of them; over 50 ms a
    // falling coin moves several of its thicknesses in one step and passes the floor.
    {"coin_scene.txt", "normalTimeStep", K::FLOAT, 0.0005, 0.05},
    {"coin_scene.txt", "warpingTimeStep", K::FLOAT, 0.0005, 0.05},
    // The launch impulse's offset from the centre: within the coin's radius (0.6 units).
    {"coin_scene.txt", "yDistTest", K::FLOAT, -0.6, 0.6},
    {"coin_scene.txt", "zDistTest", K::FLOAT, -0.6, 0.6},
    {"coin_scene.txt", "startPosition", K::VECTOR3, -100, 100},
    {"coin_scene.txt", "privacyPolicyUrl", K::TEXT},
    {"coin_scene.txt", "makerWebsiteUrl", K::TEXT},
    {"coin_scene.txt", "makerSocialUrl", K::TEXT},
    {"coin_scene.txt", "storeUrl", K::TEXT},
    {"coin_scene.txt", "graphics.checkLength", K::FLOAT, 0.1, 30},
    // Frame rates a display can show.
    {"coin_scene.txt", "graphics.initialGoodFPS", K::FLOAT, 1, 240},
    {"coin_scene.txt", "graphics.lowerFPS", K::FLOAT, 1, 240},
    {"coin_scene.txt", "graphics.fadeLength", K::FLOAT, 0, 10},

    // --- coin_sound.txt: the synthesized coin sounds ---
    // More than a handful of clips a list only grows the cache; fewer than one is silence.
    {"coin_sound.txt", "impactVariations", K::INT, 1, 8},
    {"coin_sound.txt", "otherVariations", K::INT, 1, 8},
    {"coin_sound.txt", "impactStrength1", K::FLOAT, 0, 1},
    {"coin_sound.txt", "impactStrength2", K::FLOAT, 0, 1},
    {"coin_sound.txt", "impactStrength3", K::FLOAT, 0, 1},
    {"coin_sound.txt", "impactStrength4", K::FLOAT, 0, 1},
    {"coin_sound.txt", "flickStrength1", K::FLOAT, 0, 1},
    {"coin_sound.txt", "flickStrength2", K::FLOAT, 0, 1},
    {"coin_sound.txt", "flickStrength3", K::FLOAT, 0, 1},
    {"coin_sound.txt", "flickStrength4", K::FLOAT, 0, 1},
    // Per floor. Contact from a steel anvil (10 us) to a cushion (20 ms); damping up to what
    // stops a ring within a millisecond; the thump and the scrape within hearing.
    {"coin_sound.txt", "wood.contactMicroseconds", K::FLOAT, 10, 20000},
    {"coin_sound.txt", "wood.damping", K::FLOAT, 0, 1000},
    {"coin_sound.txt", "wood.thumpHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "wood.thumpMs", K::FLOAT, 0.5, 1000},
    {"coin_sound.txt", "wood.thumpLevel", K::FLOAT, 0, 2},
    {"coin_sound.txt", "wood.slideHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "wood.slideHiss", K::FLOAT, 0, 4},
    {"coin_sound.txt", "marble.contactMicroseconds", K::FLOAT, 10, 20000},
    {"coin_sound.txt", "marble.damping", K::FLOAT, 0, 1000},
    {"coin_sound.txt", "marble.thumpHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "marble.thumpMs", K::FLOAT, 0.5, 1000},
    {"coin_sound.txt", "marble.thumpLevel", K::FLOAT, 0, 2},
    {"coin_sound.txt", "marble.slideHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "marble.slideHiss", K::FLOAT, 0, 4},
    {"coin_sound.txt", "slate.contactMicroseconds", K::FLOAT, 10, 20000},
    {"coin_sound.txt", "slate.damping", K::FLOAT, 0, 1000},
    {"coin_sound.txt", "slate.thumpHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "slate.thumpMs", K::FLOAT, 0.5, 1000},
    {"coin_sound.txt", "slate.thumpLevel", K::FLOAT, 0, 2},
    {"coin_sound.txt", "slate.slideHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "slate.slideHiss", K::FLOAT, 0, 4},
    {"coin_sound.txt", "felt.contactMicroseconds", K::FLOAT, 10, 20000},
    {"coin_sound.txt", "felt.damping", K::FLOAT, 0, 1000},
    {"coin_sound.txt", "felt.thumpHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "felt.thumpMs", K::FLOAT, 0.5, 1000},
    {"coin_sound.txt", "felt.thumpLevel", K::FLOAT, 0, 2},
    {"coin_sound.txt", "felt.slideHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "felt.slideHiss", K::FLOAT, 0, 4},
    {"coin_sound.txt", "glass.contactMicroseconds", K::FLOAT, 10, 20000},
    {"coin_sound.txt", "glass.damping", K::FLOAT, 0, 1000},
    {"coin_sound.txt", "glass.thumpHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "glass.thumpMs", K::FLOAT, 0.5, 1000},
    {"coin_sound.txt", "glass.thumpLevel", K::FLOAT, 0, 2},
    {"coin_sound.txt", "glass.slideHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "glass.slideHiss", K::FLOAT, 0, 4},
    {"coin_sound.txt", "steel.contactMicroseconds", K::FLOAT, 10, 20000},
    {"coin_sound.txt", "steel.damping", K::FLOAT, 0, 1000},
    {"coin_sound.txt", "steel.thumpHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "steel.thumpMs", K::FLOAT, 0.5, 1000},
    {"coin_sound.txt", "steel.thumpLevel", K::FLOAT, 0, 2},
    {"coin_sound.txt", "steel.slideHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "steel.slideHiss", K::FLOAT, 0, 4},
    {"coin_sound.txt", "concrete.contactMicroseconds", K::FLOAT, 10, 20000},
    {"coin_sound.txt", "concrete.damping", K::FLOAT, 0, 1000},
    {"coin_sound.txt", "concrete.thumpHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "concrete.thumpMs", K::FLOAT, 0.5, 1000},
    {"coin_sound.txt", "concrete.thumpLevel", K::FLOAT, 0, 2},
    {"coin_sound.txt", "concrete.slideHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "concrete.slideHiss", K::FLOAT, 0, 4},
    {"coin_sound.txt", "ice.contactMicroseconds", K::FLOAT, 10, 20000},
    {"coin_sound.txt", "ice.damping", K::FLOAT, 0, 1000},
    {"coin_sound.txt", "ice.thumpHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "ice.thumpMs", K::FLOAT, 0.5, 1000},
    {"coin_sound.txt", "ice.thumpLevel", K::FLOAT, 0, 2},
    {"coin_sound.txt", "ice.slideHz", K::FLOAT, 20, 20000},
    {"coin_sound.txt", "ice.slideHiss", K::FLOAT, 0, 4},

    // --- coin_trail.txt: the light trail ---
    // Speeds in units per second; a strong flip's fastest is about 20.
    {"coin_trail.txt", "minVel", K::FLOAT, 0, 100},
    {"coin_trail.txt", "maxVel", K::FLOAT, 0, 100},
    {"coin_trail.txt", "trail.time", K::FLOAT, 0, 10},
    {"coin_trail.txt", "trail.startWidth", K::FLOAT, 0, 10},
    {"coin_trail.txt", "trail.endWidth", K::FLOAT, 0, 10},
    {"coin_trail.txt", "trail.minVertexDistance", K::FLOAT, 0, 5},
    {"coin_trail.txt", "trail.headFadeLength", K::FLOAT, 0, 10},
    {"coin_trail.txt", "trail.tailFadeShare", K::FLOAT, 0, 1},

    // --- floors.txt: the floors and their physics and haptics ---
    {"floors.txt", "floors", K::TEXT},
    // Per floor. Friction of a metal coin on anything real stays under 2; restitution
    // above 1 would add energy at each bounce; sharpness is the haptics' 0..1.
    {"floors.txt", "wood.dynamicFriction", K::FLOAT, 0, 2},
    {"floors.txt", "wood.staticFriction", K::FLOAT, 0, 2},
    {"floors.txt", "wood.frictionCombine", K::TEXT},
    {"floors.txt", "wood.bounciness", K::FLOAT, 0, 1},
    {"floors.txt", "wood.bounceCombine", K::TEXT},
    {"floors.txt", "wood.hapticsSharpness", K::FLOAT, 0, 1},
    {"floors.txt", "marble.dynamicFriction", K::FLOAT, 0, 2},
    {"floors.txt", "marble.staticFriction", K::FLOAT, 0, 2},
    {"floors.txt", "marble.frictionCombine", K::TEXT},
    {"floors.txt", "marble.bounciness", K::FLOAT, 0, 1},
    {"floors.txt", "marble.bounceCombine", K::TEXT},
    {"floors.txt", "marble.hapticsSharpness", K::FLOAT, 0, 1},
    {"floors.txt", "slate.dynamicFriction", K::FLOAT, 0, 2},
    {"floors.txt", "slate.staticFriction", K::FLOAT, 0, 2},
    {"floors.txt", "slate.frictionCombine", K::TEXT},
    {"floors.txt", "slate.bounciness", K::FLOAT, 0, 1},
    {"floors.txt", "slate.bounceCombine", K::TEXT},
    {"floors.txt", "slate.hapticsSharpness", K::FLOAT, 0, 1},
    {"floors.txt", "felt.dynamicFriction", K::FLOAT, 0, 2},
    {"floors.txt", "felt.staticFriction", K::FLOAT, 0, 2},
    {"floors.txt", "felt.frictionCombine", K::TEXT},
    {"floors.txt", "felt.bounciness", K::FLOAT, 0, 1},
    {"floors.txt", "felt.bounceCombine", K::TEXT},
    {"floors.txt", "felt.hapticsSharpness", K::FLOAT, 0, 1},
    {"floors.txt", "glass.dynamicFriction", K::FLOAT, 0, 2},
    {"floors.txt", "glass.staticFriction", K::FLOAT, 0, 2},
    {"floors.txt", "glass.frictionCombine", K::TEXT},
    {"floors.txt", "glass.bounciness", K::FLOAT, 0, 1},
    {"floors.txt", "glass.bounceCombine", K::TEXT},
    {"floors.txt", "glass.hapticsSharpness", K::FLOAT, 0, 1},
    {"floors.txt", "steel.dynamicFriction", K::FLOAT, 0, 2},
    {"floors.txt", "steel.staticFriction", K::FLOAT, 0, 2},
    {"floors.txt", "steel.frictionCombine", K::TEXT},
    {"floors.txt", "steel.bounciness", K::FLOAT, 0, 1},
    {"floors.txt", "steel.bounceCombine", K::TEXT},
    {"floors.txt", "steel.hapticsSharpness", K::FLOAT, 0, 1},
    {"floors.txt", "concrete.dynamicFriction", K::FLOAT, 0, 2},
    {"floors.txt", "concrete.staticFriction", K::FLOAT, 0, 2},
    {"floors.txt", "concrete.frictionCombine", K::TEXT},
    {"floors.txt", "concrete.bounciness", K::FLOAT, 0, 1},
    {"floors.txt", "concrete.bounceCombine", K::TEXT},
    {"floors.txt", "concrete.hapticsSharpness", K::FLOAT, 0, 1},
    {"floors.txt", "ice.dynamicFriction", K::FLOAT, 0, 2},
    {"floors.txt", "ice.staticFriction", K::FLOAT, 0, 2},
    {"floors.txt", "ice.frictionCombine", K::TEXT},
    {"floors.txt", "ice.bounciness", K::FLOAT, 0, 1},
    {"floors.txt", "ice.bounceCombine", K::TEXT},
    {"floors.txt", "ice.hapticsSharpness", K::FLOAT, 0, 1},

    // --- environments.txt: the surroundings and their light ---
    {"environments.txt", "environments", K::TEXT},
    // Per environment. Directions need not be unit; colours are linear and may pass 1 a
    // little; past 20 a light or an exposure only burns the picture out.
    {"environments.txt", "room.lightDirection", K::VECTOR3, -1, 1},
    {"environments.txt", "room.lightColor", K::VECTOR3, 0, 2},
    {"environments.txt", "room.lightIntensity", K::FLOAT, 0, 20},
    {"environments.txt", "room.ambientColor", K::VECTOR3, 0, 2},
    {"environments.txt", "room.floorSaturation", K::FLOAT, 0, 3},
    {"environments.txt", "room.exposure", K::FLOAT, 0.01, 20},
    {"environments.txt", "night.lightDirection", K::VECTOR3, -1, 1},
    {"environments.txt", "night.lightColor", K::VECTOR3, 0, 2},
    {"environments.txt", "night.lightIntensity", K::FLOAT, 0, 20},
    {"environments.txt", "night.ambientColor", K::VECTOR3, 0, 2},
    {"environments.txt", "night.floorSaturation", K::FLOAT, 0, 3},
    {"environments.txt", "night.exposure", K::FLOAT, 0.01, 20},
    {"environments.txt", "terrace.lightDirection", K::VECTOR3, -1, 1},
    {"environments.txt", "terrace.lightColor", K::VECTOR3, 0, 2},
    {"environments.txt", "terrace.lightIntensity", K::FLOAT, 0, 20},
    {"environments.txt", "terrace.ambientColor", K::VECTOR3, 0, 2},
    {"environments.txt", "terrace.floorSaturation", K::FLOAT, 0, 3},
    {"environments.txt", "terrace.exposure", K::FLOAT, 0.01, 20},
    {"environments.txt", "studio.lightDirection", K::VECTOR3, -1, 1},
    {"environments.txt", "studio.lightColor", K::VECTOR3, 0, 2},
    {"environments.txt", "studio.lightIntensity", K::FLOAT, 0, 20},
    {"environments.txt", "studio.ambientColor", K::VECTOR3, 0, 2},
    {"environments.txt", "studio.floorSaturation", K::FLOAT, 0, 3},
    {"environments.txt", "studio.exposure", K::FLOAT, 0.01, 20},
    {"environments.txt", "library.lightDirection", K::VECTOR3, -1, 1},
    {"environments.txt", "library.lightColor", K::VECTOR3, 0, 2},
    {"environments.txt", "library.lightIntensity", K::FLOAT, 0, 20},
    {"environments.txt", "library.ambientColor", K::VECTOR3, 0, 2},
    {"environments.txt", "library.floorSaturation", K::FLOAT, 0, 3},
    {"environments.txt", "library.exposure", K::FLOAT, 0.01, 20},
    {"environments.txt", "cabin.lightDirection", K::VECTOR3, -1, 1},
    {"environments.txt", "cabin.lightColor", K::VECTOR3, 0, 2},
    {"environments.txt", "cabin.lightIntensity", K::FLOAT, 0, 20},
    {"environments.txt", "cabin.ambientColor", K::VECTOR3, 0, 2},
    {"environments.txt", "cabin.floorSaturation", K::FLOAT, 0, 3},
    {"environments.txt", "cabin.exposure", K::FLOAT, 0.01, 20},

    // --- flip_result.txt: the result label over the flip view ---
    // Canvas units of the 1080-wide reference screen added to the word's width.
    {"flip_result.txt", "padding", K::FLOAT, 0, 1000},
    // Past 5 s the plate would still be widening when the next flip lands.

    // --- swipe_manager.txt: swipe analysis ---
    // Lengths up to two screen heights: no finger swipes further in one go.
    {"swipe_manager.txt", "minSwipeMag", K::FLOAT, 0, 4000},
    {"swipe_manager.txt", "maxSwipeMag", K::FLOAT, 0, 4000},
    {"swipe_manager.txt", "downSwipeMag", K::FLOAT, 0, 4000},
    {"swipe_manager.txt", "touchUpForgiveness", K::FLOAT, 0, 1000},
    {"swipe_manager.txt", "minSwipeTime", K::FLOAT, 0, 2},
    // Launch strengths; the extra-strength option reaches 6.2.
    {"swipe_manager.txt", "minStrength", K::FLOAT, 0, 20},
    {"swipe_manager.txt", "maxStrength", K::FLOAT, 0, 20},
    // Points are kept this long; under 10 ms (less than a frame) a swipe never has two.
    {"swipe_manager.txt", "swipeFrameLifetime", K::FLOAT, 0.01, 5},
    // Half the upward cone in degrees; past 90 it would swallow the downward swipes.
    {"swipe_manager.txt", "swipeUpAngleDiff", K::FLOAT, 0, 90},
    {"swipe_manager.txt", "baseTorque", K::FLOAT, 0, 10},
    // The low end of the random share of baseTorque, whose high end is 1.
    {"swipe_manager.txt", "minTorque", K::FLOAT, 0, 1},
    {"swipe_manager.txt", "isVerbose", K::BOOL},
};

char LowerChar(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Edits (insert, delete, change, a change of case counting half) that turn a into b, in
// halves.
int Distance(std::string_view a, std::string_view b) {
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(2 * j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(2 * i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const char x = a[i - 1];
            const char y = b[j - 1];
            const int change = x == y ? 0 : LowerChar(x) == LowerChar(y) ? 1 : 2;
            const int best = std::min({row[j] + 2, row[j - 1] + 2, diagonal + change});
            diagonal = row[j];
            row[j] = best;
        }
    }
    return row[b.size()];
}

}  // namespace

const char* ValueKindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::FLOAT:
            return "a number";
        case ValueKind::INT:
            return "a whole number";
        case ValueKind::BOOL:
            return "a flag (true/false, on/off, yes/no, 1/0)";
        case ValueKind::TEXT:
            return "a text";
        case ValueKind::CURVE:
            return "a curve";
        case ValueKind::VECTOR3:
            return "a vector x, y, z";
    }
    return "a value";
}

std::span<const KeySpec> Schema() { return kSchema; }

bool IsSchemaFile(std::string_view file) {
    return std::any_of(std::begin(kSchema), std::end(kSchema),
                       [&](const KeySpec& spec) { return spec.file == file; });
}

const KeySpec* FindKey(std::string_view file, std::string_view key) {
    for (const KeySpec& spec : kSchema) {
        if (spec.file == file && spec.key == key)
            return &spec;
    }
    return nullptr;
}

bool IsKnownKey(std::string_view key) {
    return std::any_of(std::begin(kSchema), std::end(kSchema),
                       [&](const KeySpec& spec) { return spec.key == key; });
}

std::string_view ClosestKey(std::string_view file, std::string_view key) {
    std::string_view best;
    int bestDistance = 0;
    for (const KeySpec& spec : kSchema) {
        if (spec.file != file)
            continue;
        const int d = Distance(key, spec.key);
        if (best.empty() || d < bestDistance) {
            best = spec.key;
            bestDistance = d;
        }
    }
    // Up to three edits, and no more than a third of the key's letters, so a short key is
    // not offered for a word that only shares a few letters with it.
    const int limit = std::min(6, static_cast<int>(2 * key.size() / 3));
    return bestDistance <= limit ? best : std::string_view{};
}

}  // namespace game::tuning
