// The figures of a work: the circular plasmid map and the linear map with every cut labelled by
// its enzyme and position in bp and no label overlapping another, the ticks or the circle; the
// virtual gel light on dark with its marker, sizes and, on request, the calculated fragments.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "figure/canvas.h"
#include "figure/gel_figure.h"
#include "figure/map_figure.h"
#include "model/tables.h"
#include "model/work_file.h"
#include "tests/figure/figure_support.h"

namespace {

using figure::Format;
using figuretest::Picture;

Work Example(const std::string& name) {
    Work w;
    EXPECT_EQ(ParseWork(figuretest::ExampleText(name), w).reason, "") << name;
    return w;
}

// A work no label fits on without help: ten enzymes with twenty cuts each, most of them within a
// few percent of the origin, and a name far longer than the circle.
Work Crowded(bool circular) {
    Work w;
    w.mapName = std::string(60, 'W');
    w.sequenceSize = 12.5;
    w.circular = circular;
    w.enzymeCount = MaxMapEnzymes;
    for (int e = 1; e <= MaxMapEnzymes; ++e) {
        MapEnzyme& enzyme = w.enzymes[e];
        enzyme.name = "Enzyme" + std::to_string(e);
        enzyme.letter = static_cast<char>('A' + e);
        enzyme.cutCount = MaxCutsPerEnzyme;
        for (int k = 1; k <= MaxCutsPerEnzyme; ++k)
            enzyme.cuts[k] = k <= 15 ? 0.98 + 0.0025 * ((e * 7 + k * 3) % 16) : 0.07 * k - 1.0;
    }
    return w;
}

// Every label clear of every other, inside the figure, and clear of the circle and its ticks
// (or above the line's ticks).
void ExpectLabelsClear(const figure::MapLayout& layout, const std::string& which) {
    for (std::size_t i = 0; i < layout.labels.size(); ++i) {
        const figure::Box& a = layout.labels[i].box;
        EXPECT_GE(a.left, 0) << which << " " << layout.labels[i].text;
        EXPECT_GE(a.top, 0) << which << " " << layout.labels[i].text;
        EXPECT_LE(a.right, layout.size.width) << which << " " << layout.labels[i].text;
        EXPECT_LE(a.bottom, layout.size.height) << which << " " << layout.labels[i].text;
        for (std::size_t j = i + 1; j < layout.labels.size(); ++j)
            EXPECT_FALSE(figure::Overlap(a, layout.labels[j].box))
                << which << ": " << layout.labels[i].text << " and " << layout.labels[j].text;
        if (layout.circle) {
            // The point of the box nearest the centre lies beyond the ticks' reach.
            const double nx = std::clamp(layout.cx, a.left, a.right);
            const double ny = std::clamp(layout.cy, a.top, a.bottom);
            EXPECT_GT(std::hypot(nx - layout.cx, ny - layout.cy), layout.radius + 7)
                << which << " " << layout.labels[i].text;
        } else {
            EXPECT_LT(a.bottom, layout.lineY - 7) << which << " " << layout.labels[i].text;
        }
    }
}

TEST(MapFigure, ThePlasmidsCutsAreNamedWithTheirPositionsInBp) {
    const Work pbr = Example("pbr322.map");
    const figure::MapLayout layout = figure::LayoutMap(pbr, true);
    std::set<std::string> texts;
    for (const figure::MapLabel& label : layout.labels)
        texts.insert(label.text);
    EXPECT_EQ(texts, (std::set<std::string>{"EcoRI 4359", "HindIII 29", "BamHI 375", "SalI 651",
                                            "PstI 3611", "PvuII 2066", "EcoRV 187"}));
    EXPECT_EQ(layout.sizeText, "4361 bp");
    EXPECT_EQ(layout.title, "plasmid pBR322 (4361 bp)");
    ExpectLabelsClear(layout, "pBR322");
    // Labels right of the top stand on the right, EcoRI just left of the origin on the left.
    for (const figure::MapLabel& label : layout.labels)
        EXPECT_EQ(label.box.left > layout.cx, label.position <= 0.5) << label.text;
}

TEST(MapFigure, NoLabelOverlapsAnotherHoweverCrowdedTheMap) {
    for (bool circle : {true, false}) {
        const Work crowded = Crowded(circle);
        const figure::MapLayout layout = figure::LayoutMap(crowded, circle);
        EXPECT_EQ(layout.labels.size(), std::size_t(MaxMapEnzymes * MaxCutsPerEnzyme));
        ExpectLabelsClear(layout, circle ? "circle" : "line");
    }
    const figure::MapLayout lambda = figure::LayoutMap(Example("lambda.map"), false);
    ExpectLabelsClear(lambda, "lambda");
    EXPECT_EQ(lambda.labels.size(), 17u);
}

TEST(MapFigure, ANameTooLongForTheCircleIsShrunkThenCut) {
    const figure::MapLayout layout = figure::LayoutMap(Crowded(true), true);
    EXPECT_LT(layout.titleSize, 13);
    EXPECT_LT(layout.title.size(), 60u);
    EXPECT_EQ(layout.title.substr(layout.title.size() - 3), "\xE2\x80\xA6");
}

TEST(MapFigure, TheSvgIsDrawnByItsRendererAsThePng) {
    const Work pbr = Example("pbr322.map");
    std::string png, svg, why;
    ASSERT_FALSE(figure::MapFigure(pbr, true, Format::Png, 1, png));
    ASSERT_FALSE(figure::MapFigure(pbr, true, Format::Svg, 1, svg));
    const Picture ours = figuretest::FromPng(png), rendered = figuretest::RenderSvg(svg, why);
    ASSERT_TRUE(rendered.Loaded()) << why;
    EXPECT_LT(figuretest::Differences(ours, rendered, 96), ours.width * ours.height / 200);
    // The circle itself: dark at its rightmost point, white at the centre's left.
    const figure::MapLayout layout = figure::LayoutMap(pbr, true);
    const int x = static_cast<int>(layout.cx + layout.radius), y = static_cast<int>(layout.cy);
    EXPECT_LT(rendered.At(x, y) & 0xFF, 0x60u);
    EXPECT_EQ(rendered.At(static_cast<int>(layout.cx - 60), y + 40), 0xFFFFFFu);
}

// The marker table bundled with the examples: lambda/HindIII first.
MarkerTable Markers() {
    MarkerTable table;
    std::string note;
    EXPECT_FALSE(ParseMarkerTable(figuretest::ExampleText("zuben.mrk"), "zuben.mrk", table, note));
    return table;
}

TEST(GelFigure, TheGelOfAWorkHoldsItsLanesMarkerAndOnRequestTheCalculatedFragments) {
    Work pbr = Example("pbr322.map");
    pbr.lanes[1].observed[2] = 0; // an empty slot is no band
    pbr.lanes[1].observedCount = 2;
    pbr.lanes[3].calculatedCount = 2;
    pbr.lanes[3].calculated[1] = 0.5;
    pbr.lanes[3].calculated[2] = 0.5;
    const MarkerTable markers = Markers();
    const figure::Gel gel = figure::GelOfWork(pbr, &markers.markers[1], true);
    ASSERT_EQ(gel.lanes.size(), 11u);
    EXPECT_EQ(gel.lanes[0].name, "EcoRI");
    EXPECT_EQ(gel.lanes[0].observed, std::vector<double>{4.361});
    EXPECT_EQ(gel.lanes[2].calculated, (std::vector<double>{2.1805, 2.1805}));
    EXPECT_TRUE(gel.hasMarker);
    EXPECT_EQ(gel.markerName, "lambda/Hind");
    EXPECT_EQ(gel.markerBands.size(), 8u);
    EXPECT_TRUE(figure::GelOfWork(pbr, &markers.markers[1], false).lanes[2].calculated.empty());
    EXPECT_FALSE(figure::GelOfWork(pbr, nullptr, false).hasMarker);
}

TEST(GelFigure, LargerFragmentsRunShorterAndTheSizesStandApart) {
    const Work lambda = Example("lambda.map");
    const MarkerTable markers = Markers();
    const figure::GelLayout layout =
        figure::LayoutGel(figure::GelOfWork(lambda, &markers.markers[1], false));
    double previous = 0;
    for (double size : {23.13, 9.416, 6.557, 4.361, 2.322, 2.027, 0.564, 0.125}) {
        const double row = figure::SizeRow(layout, size);
        EXPECT_GT(row, previous) << size;
        EXPECT_GE(row, layout.scaleTop);
        EXPECT_LE(row, layout.scaleBottom);
        previous = row;
    }
    // 2.322 and 2.027 kB lie closer than a line of text: their labels are moved apart.
    ASSERT_EQ(layout.sizes.size(), 8u);
    for (std::size_t i = 0; i + 1 < layout.sizes.size(); ++i)
        EXPECT_GE(std::fabs(layout.sizes[i].placed - layout.sizes[i + 1].placed), 11 + 1 - 1e-9)
            << layout.sizes[i].text << " and " << layout.sizes[i + 1].text;
    // In the marker table's order, smallest first, three significant digits.
    EXPECT_EQ(layout.sizes[0].text, "0.125");
    EXPECT_EQ(layout.sizes[7].text, "23.1");
}

TEST(GelFigure, BandsAreLightOnADarkGel) {
    const Work pbr = Example("pbr322.map");
    const MarkerTable markers = Markers();
    for (bool calculated : {false, true}) {
        Work w = pbr;
        // The calculated fragments as a digest of the true map gives them: the observed ones.
        for (int r = 1; r <= w.laneCount; ++r) {
            w.lanes[r].calculatedCount = w.lanes[r].observedCount;
            for (int k = 1; k <= w.lanes[r].observedCount; ++k)
                w.lanes[r].calculated[k] = w.lanes[r].observed[k] / w.sequenceSize;
        }
        const figure::Gel gel = figure::GelOfWork(w, &markers.markers[1], calculated);
        const figure::GelLayout layout = figure::LayoutGel(gel);
        std::string png;
        ASSERT_FALSE(figure::GelFigure(gel, Format::Png, 1, png));
        const Picture picture = figuretest::FromPng(png);
        ASSERT_EQ(picture.width, static_cast<int>(std::ceil(layout.size.width)));
        auto light = [&](double x, double y) {
            const std::uint32_t c = picture.At(static_cast<int>(x), static_cast<int>(y));
            return ((c >> 16) & 255) > 200 && ((c >> 8) & 255) > 150;
        };
        // The gel between the lanes is dark; the marker's 23.13 kB band and lane 1's band of
        // 4.361 kB are light.
        EXPECT_FALSE(light(layout.firstLane - 4, (layout.scaleTop + layout.scaleBottom) / 2));
        EXPECT_FALSE(light(layout.firstLane + layout.laneWidth / 2, layout.scaleBottom - 2));
        EXPECT_TRUE(light(layout.firstLane + layout.laneWidth / 2, figure::SizeRow(layout, 23.13)));
        const double lane1 = layout.firstLane + layout.pitch;
        EXPECT_TRUE(light(lane1 + layout.laneWidth / 2, figure::SizeRow(layout, 4.361)));
        // Beside it, the calculated fragment only when asked for: amber.
        const std::uint32_t beside = picture.At(static_cast<int>(lane1 + layout.laneWidth + 3 + 8),
                                                static_cast<int>(figure::SizeRow(layout, 4.361)));
        const bool amber = ((beside >> 16) & 255) > 200 && (beside & 255) < 140;
        EXPECT_EQ(amber, calculated);
        EXPECT_EQ(layout.calculatedWidth > 0, calculated);
    }
}

} // namespace
