#include "apps/tossmere-sim/flip_csv.h"

#include <cstdio>

namespace sim {
namespace {

const char* Face(bool heads) {
    return heads ? "heads" : "tails";
}

}  // namespace

std::string FlipCsv::Header() {
    return "flip,start_face,landed_face,revealed,duration_s,gusts,peak_height,lowest_height,"
           "fell_below_floor,fell_through_events,launch_strength,launch_torque,launch_x,"
           "swipes_tried,swipe_length_px,swipe_duration_s,swipe_angle_deg,impacts_1,impacts_2,"
           "impacts_3,impacts_4,hardest_impact_level,hardest_impact_speed,spun_on_edge,"
           "edge_spin_s,wobbled_down,rest_distance,camera_distance,half_turns,first_gust_face_up,"
           "deepest_point";
}

std::string FlipCsv::Row(const FlipRecord& r) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                  "%d,%s,%s,%d,%.4f,%d,%.4f,%.4f,%d,%d,%.4f,%.4f,%.4f,%d,%.1f,%.4f,%.2f,%d,%d,%d,"
                  "%d,%d,%.3f,%d,%.4f,%d,%.4f,%.4f,%.3f,%.4f,%.4f",
                  r.index, Face(r.startHeads), r.revealed ? Face(r.landedHeads) : "none",
                  r.revealed ? 1 : 0, r.duration, r.gusts, r.peakHeight, r.lowestHeight,
                  r.fellBelowFloor ? 1 : 0, r.fellThroughEvents, r.launchStrength, r.launchTorque,
                  r.launchX, r.swipesTried, r.swipeLength, r.swipeDuration, r.swipeAngle,
                  r.impacts[0], r.impacts[1], r.impacts[2], r.impacts[3], r.hardestImpactLevel,
                  r.hardestImpactSpeed, r.spunOnEdge ? 1 : 0, r.edgeSpinSeconds,
                  r.wobbledDown ? 1 : 0, r.restDistance, r.cameraDistance, r.halfTurns,
                  r.firstGustFaceUp, r.deepestPoint);
    return buffer;
}

bool FlipCsv::Open(const std::string& path) {
    file.open(path, std::ios::out | std::ios::trunc);
    if (!file)
        return false;
    file << Header() << '\n';
    return static_cast<bool>(file);
}

bool FlipCsv::Write(const FlipRecord& record) {
    if (!file.is_open())
        return false;
    file << Row(record) << '\n';
    return static_cast<bool>(file);
}

bool FlipCsv::Close() {
    if (!file.is_open())
        return false;
    file.flush();
    const bool ok = static_cast<bool>(file);
    file.close();
    return ok;
}

}  // namespace sim
