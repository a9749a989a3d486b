// The bands into a work and into a table.
#include "image/band_output.h"

#include <algorithm>

#include "platform/number_text.h"

namespace {

// The position in this list is the index that WorkLanes::names and `target` below use, so ladder
// lanes must be left out here and nowhere else. The pointers point into gel.lanes and hold only
// while that vector is not changed.
std::vector<const LaneResult*> SampleLanes(const GelAnalysis& gel) {
    std::vector<const LaneResult*> lanes;
    for (const LaneResult& lane : gel.lanes)
        if (!lane.ladder) lanes.push_back(&lane);
    return lanes;
}

// The file's name without its folders.
std::string BaseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // With no slash the whole path is the name; "scans/gel.tif" gives "gel.tif".
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The work's arrays count from 1, so sizes[0] goes to observed[1]. The caller passes a list
// already cut to MaxFragments, as ObservedSizes returns it.
void SetObserved(Lane& lane, const std::vector<double>& sizes) {
    lane.observedCount = static_cast<int>(sizes.size());
    for (int i = 0; i < lane.observedCount; ++i) lane.observed[i + 1] = sizes[i];
}

} // namespace

// Bands under 0.0005 kb would be saved as 0.000, so they are passed over and not counted in
// `dropped`. A copies value of 0 or less still counts as one fragment.
std::vector<double> ObservedSizes(const LaneResult& lane, int& dropped) {
    std::vector<double> sizes;
    for (const Band& b : lane.bands)
        if (b.sizeKb >= 0.0005) // the work file keeps 3 decimals
            for (int c = 0; c < std::max(1, b.copies); ++c) sizes.push_back(b.sizeKb);
    // Sorting comes before the cut, so that resize takes away the smallest sizes.
    std::sort(sizes.begin(), sizes.end(), [](double a, double b) { return a > b; });
    // The size is made an int before the subtraction: unsigned, a list shorter than MaxFragments
    // would wrap round to a huge number instead of giving 0.
    dropped = std::max(0, static_cast<int>(sizes.size()) - MaxFragments);
    if (dropped > 0) sizes.resize(MaxFragments);
    return sizes;
}

Problem CheckLaneNames(const GelAnalysis& gel, const WorkLanes& lanes) {
    const std::size_t count = SampleLanes(gel).size();
    // Skipped lanes need their "-" here, ladder lanes need nothing: a photo of five lanes, one of
    // them a ladder, takes four names.
    if (!lanes.names.empty() && lanes.names.size() != count)
        return Fail(ProblemCode::Invalid, std::to_string(lanes.names.size()) + " lane names for " +
                                              std::to_string(count) + " lanes of samples on the photo");
    for (const std::string& name : lanes.names)
        if (name.size() > static_cast<std::size_t>(LaneNameLength))
            return Fail(ProblemCode::Invalid, "lane name '" + name + "' is longer than " +
                                                  std::to_string(LaneNameLength) + " characters");
    return {};
}

Problem PutBandsIntoWork(const GelAnalysis& gel, const WorkLanes& lanes, Work& w,
                         std::vector<std::string>& warnings) {
    // This has to come first: the code below reads names[i] for each sample lane without checking
    // the length again.
    if (Problem problem = CheckLaneNames(gel, lanes)) return problem;
    const std::vector<const LaneResult*> samples = SampleLanes(gel);
    const int count = static_cast<int>(samples.size());
    // Which lane of the work each sample lane fills (1..), or 0.
    std::vector<int> target(count, 0);
    // All changes go into a copy that replaces w at the very end, so a failure at any step leaves
    // w as it was.
    Work result = w;
    if (lanes.newWork) {
        int kept = 0;
        // Skipped lanes leave no hole in the new work: the names "A", "-", "B" give the targets 1,
        // 0, 2.
        for (int i = 0; i < count; ++i)
            if (lanes.names.empty() || lanes.names[i] != SkippedLane) target[i] = ++kept;
        // Checked before `target` is used as an index into the work's lanes.
        if (kept > MaxLanes)
            return Fail(ProblemCode::TooLarge, "the photo shows " + std::to_string(kept) +
                                                   " lanes of samples; a work holds at most " +
                                                   std::to_string(MaxLanes));
        SetDefaultWork(result);
        result.laneCount = kept;
        result.mapName = ("bands of " + BaseName(lanes.photoName)).substr(0, MapNameLength);
        for (int i = 0; i < count; ++i)
            if (target[i] > 0) {
                Lane& lane = result.lanes[target[i]];
                lane = Lane{};
                lane.name = lanes.names.empty() ? std::to_string(target[i]) : lanes.names[i];
                result.laneWeights[target[i]] = 1.0;
            }
    } else if (lanes.names.empty()) {
        // Without names the lanes are paired by position, which is possible only if the work has a
        // lane for each sample lane.
        if (count > w.laneCount)
            return Fail(ProblemCode::Invalid,
                        "the photo shows " + std::to_string(count) + " lanes of samples, the work has " +
                            std::to_string(w.laneCount) + " lanes: say which go where with --lane-names");
        for (int i = 0; i < count; ++i) target[i] = i + 1;
        // Three sample lanes in a work of five fill lanes 1 to 3, and the warning names lanes 4 to
        // 5.
        if (count < w.laneCount)
            warnings.push_back("the photo shows " + std::to_string(count) + " lanes of samples: lanes " +
                               std::to_string(count + 1) + " to " + std::to_string(w.laneCount) +
                               " of the work keep their fragments");
    } else {
        for (int i = 0; i < count; ++i) {
            if (lanes.names[i] == SkippedLane) continue;
            // The search stops at the first match, so of two work lanes with the same name the
            // first is filled.
            for (int l = 1; l <= w.laneCount && target[i] == 0; ++l)
                if (w.lanes[l].name == lanes.names[i]) target[i] = l;
            if (target[i] == 0)
                return Fail(ProblemCode::Invalid, "the work has no lane '" + lanes.names[i] + "'");
            // Target numbers are compared, not names. Skipped lanes hold 0 and cannot match, since
            // target[i] is at least 1 here.
            for (int j = 0; j < i; ++j)
                if (target[j] == target[i])
                    return Fail(ProblemCode::Invalid, "lane '" + lanes.names[i] + "' is named twice");
        }
    }
    double largest = 0;
    for (int i = 0; i < count; ++i) {
        if (target[i] == 0) continue;
        int dropped = 0;
        std::vector<double> sizes = ObservedSizes(*samples[i], dropped);
        Lane& lane = result.lanes[target[i]];
        if (dropped > 0)
            warnings.push_back("lane " + lane.name + ": " + std::to_string(dropped) +
                               " of its smallest fragments are left out (a lane holds " +
                               std::to_string(MaxFragments) + ")");
        // The old fragments are replaced even when no band has a usable size: the lane then has an
        // observed count of 0.
        SetObserved(lane, sizes);
        double sum = 0;
        for (double s : sizes) sum += s;
        largest = std::max(largest, sum);
    }
    // Lane sums of 9.5 and 10.2 give 10.2. An existing work keeps its own size, and a new one
    // without any sized band keeps the default.
    if (lanes.newWork && largest > 0) result.sequenceSize = largest;
    w = result;
    return {};
}

// Follows the same pairing rules as PutBandsIntoWork, and the two must change together or the
// table would name the wrong lanes. The result has an entry for each photo lane, ladders included,
// while `sample` counts sample lanes only: a ladder and two samples in a new work without names
// give "", "1", "2".
std::vector<std::string> PhotoLaneNames(const GelAnalysis& gel, const WorkLanes& lanes, const Work& w) {
    std::vector<std::string> names(gel.lanes.size());
    int sample = 0;
    for (std::size_t i = 0; i < gel.lanes.size(); ++i) {
        if (gel.lanes[i].ladder) continue;
        // The names are not checked for number here, so a list that is too short gives empty names
        // instead of a read past its end.
        if (!lanes.names.empty())
            names[i] = sample >= static_cast<int>(lanes.names.size()) || lanes.names[sample] == SkippedLane
                           ? ""
                           : lanes.names[sample];
        else if (lanes.newWork)
            names[i] = std::to_string(sample + 1);
        else if (sample + 1 <= w.laneCount)
            names[i] = w.lanes[sample + 1].name;
        ++sample;
    }
    return names;
}

// Writes one row a band, so a lane without bands does not appear. laneNames may be shorter than
// the lanes; the name is then empty.
std::string FormatBandTable(const GelAnalysis& gel, const Ladder& ladder,
                            const std::vector<std::string>& laneNames) {
    std::string text = "lane\tname\trole\tband\tx\ty\tsize_kb\tladder_kb\tintensity\theight\twidth\tcopies\tflags\n";
    for (std::size_t l = 0; l < gel.lanes.size(); ++l) {
        const LaneResult& lane = gel.lanes[l];
        for (std::size_t b = 0; b < lane.bands.size(); ++b) {
            const Band& band = lane.bands[b];
            std::string ladderKb;
            auto size = [&](int k) { return FormatFixed(ladder.bands[k].sizeKb, 0, 3); };
            // An index outside the ladder, such as a negative one, leaves the column empty. The
            // second size is looked at only when the first is valid.
            if (band.ladderBand >= 0 && band.ladderBand < static_cast<int>(ladder.bands.size())) {
                ladderKb = size(band.ladderBand);
                if (band.ladderBand2 >= 0 && band.ladderBand2 < static_cast<int>(ladder.bands.size()))
                    ladderKb += "+" + size(band.ladderBand2);
            }
            std::string flags;
            // The words come in this fixed order, with a comma only before the second and later
            // ones, as in "saturated,broad".
            for (auto [on, word] : {std::pair{band.saturated, "saturated"}, std::pair{band.split, "split"},
                                    std::pair{band.broad, "broad"}, std::pair{band.outside, "outside"}})
                if (on) flags += (flags.empty() ? "" : ",") + std::string(word);
            // The fields must stay in the order of the header line above, and an empty one still
            // needs its tab.
            text += std::to_string(l + 1) + "\t" + (l < laneNames.size() ? laneNames[l] : "") + "\t" +
                    (lane.ladder ? "ladder" : "sample") + "\t" + std::to_string(b + 1) + "\t" +
                    FormatFixed(band.x, 0, 1) + "\t" + FormatFixed(band.y, 0, 2) + "\t" +
                    FormatFixed(band.sizeKb, 0, 3) + "\t" + ladderKb + "\t" + FormatFixed(band.intensity, 0, 0) +
                    "\t" + FormatFixed(band.height, 0, 0) + "\t" + FormatFixed(band.width, 0, 1) + "\t" +
                    std::to_string(band.copies) + "\t" + flags + "\n";
        }
    }
    return text;
}
