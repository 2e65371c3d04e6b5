// Painting a mask: every operation covers whole pixels by their centres, and a snapshot gives
// back exactly what was there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "authoring/writer/MaskEditor.h"
#include "authoring/writer/MaskEncoder.h"
#include "scene/uFileIO.h"
#include "support/Fixtures.h"

namespace calmora {
namespace {

// Paints on small masks and compares the result as text, one digit per pixel, where 0 is land and
// other digits are region numbers. Rows turns an editor into such text and EditorOf builds an
// editor from it, so expected masks can be read straight from the source. The last test follows a
// mask through its bitmap and its encoded runs and back into an editor.
std::vector<std::string> Rows(const MaskEditor& editor) {
    std::vector<std::string> rows;
    for (int y = 0; y < editor.Height(); ++y) {
        std::string row;
        for (int x = 0; x < editor.Width(); ++x) row += static_cast<char>('0' + editor.Region(x, y));
        rows.push_back(row);
    }
    return rows;
}

// The width comes from the first row, so there must be at least one row and all must be equally
// long. Assign takes the pixels row by row from the top.
MaskEditor EditorOf(const std::vector<std::string>& rows) {
    MaskEditor editor(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    std::vector<uint8_t> regions;
    for (const std::string& row : rows) {
        for (const char c : row) regions.push_back(static_cast<uint8_t>(c - '0'));
    }
    editor.Assign(regions);
    return editor;
}

TEST(MaskEditor, EachToolCoversThePixelsWhoseCentresItCovers) {
    struct Case {
        const char* Name;
        // Lambdas that capture nothing convert to a plain function pointer, so each case can carry
        // its own painting code.
        void (*Paint)(MaskEditor&);
        std::vector<std::string> Expected;
    };
    // Pixel (3, 2) has its centre at (3.5, 2.5). A dot of diameter 2.5 there reaches 1.25, which
    // takes the four neighbours at distance 1 but not the diagonal ones at 1.41; diameter 3
    // reaches 1.5 and takes both.
    const std::vector<Case> cases = {
        {"a dot of diameter 2.5", [](MaskEditor& e) { e.Brush({3.5, 2.5}, {3.5, 2.5}, 2.5, 1); },
         {"000000", "000100", "001110", "000100", "000000"}},
        {"a dot of diameter 3 takes the corners at 1.41", [](MaskEditor& e) { e.Brush({3.5, 2.5}, {3.5, 2.5}, 3, 1); },
         {"000000", "001110", "001110", "001110", "000000"}},
        {"a horizontal stroke", [](MaskEditor& e) { e.Brush({1.5, 2.5}, {4.5, 2.5}, 1, 2); },
         {"000000", "000000", "022220", "000000", "000000"}},
        {"a square polygon", [](MaskEditor& e) {
             // The corners lie on pixel borders, so the centres inside are 1.5 to 3.5 across and
             // 1.5 to 2.5 down: three columns by two rows.
             const MaskPoint square[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
             e.Polygon(square, 3);
         },
         {"000000", "033300", "033300", "000000", "000000"}},
        {"a triangle", [](MaskEditor& e) {
             // The slanting edge runs from (6, 0) to (0, 5). At row 0's centre line, y = 0.5, it
             // stands at x = 5.4, so the centres 0.5 to 4.5 are inside and five pixels are taken;
             // at y = 4.5 it stands at 0.6 and leaves one.
             const MaskPoint triangle[] = {{0, 0}, {6, 0}, {0, 5}};
             e.Polygon(triangle, 4);
         },
         {"444440", "444400", "444000", "440000", "400000"}},
        {"below row 3", [](MaskEditor& e) { e.Below(3, 1); }, {"000000", "000000", "000000", "111111", "111111"}},
        {"below a row past the end", [](MaskEditor& e) { e.Below(9, 1); }, {"000000", "000000", "000000", "000000", "000000"}},
        {"a brush off the picture", [](MaskEditor& e) { e.Brush({-10, -10}, {-5, -5}, 4, 1); },
         {"000000", "000000", "000000", "000000", "000000"}},
    };
    for (const Case& c : cases) {
        MaskEditor editor(6, 5);
        c.Paint(editor);
        EXPECT_EQ(Rows(editor), c.Expected) << c.Name;
    }
}

TEST(MaskEditor, FillTakesTheConnectedAreaOfOneRegion) {
    MaskEditor editor = EditorOf({"001100", "001100", "111111", "000000"});
    // Only the left block of two by two changes. The land on the right and in the bottom row is
    // cut off by region 1.
    EXPECT_EQ(editor.Fill(0, 0, 2), 4);
    EXPECT_EQ(Rows(editor), (std::vector<std::string>{"221100", "221100", "111111", "000000"}));
    // Region 1 is 2 + 2 + 6 = 10 connected pixels, and filling with 0 turns them back into land.
    EXPECT_EQ(editor.Fill(2, 0, 0), 10);
    EXPECT_EQ(Rows(editor), (std::vector<std::string>{"220000", "220000", "000000", "000000"}));
    EXPECT_EQ(editor.Fill(9, 9, 1), 0);
}

TEST(MaskEditor, ASnapshotGivesBackTheMaskExactly) {
    MaskEditor editor(6, 5);
    editor.Below(3, 1);
    const MaskEditor::Snapshot saved = editor.Save();
    const auto rows = Rows(editor);
    editor.Brush({0.5, 0.5}, {5.5, 4.5}, 2, 2);
    editor.Restore(saved);
    EXPECT_EQ(Rows(editor), rows);
    // A snapshot fits only a mask of its own size; a 2 x 2 one is refused with an exception.
    EXPECT_THROW(editor.Restore(MaskEditor(2, 2).Save()), std::invalid_argument);
}

TEST(MaskEditor, TheMaskIsWhatPackWouldReadFromAPngOfItsColours) {
    MaskEditor editor(7, 4);
    editor.Below(2, 1);
    editor.Brush({1.5, 0.5}, {5.5, 0.5}, 1, 4);
    const MaskPoint box[] = {{4, 2}, {7, 2}, {7, 4}, {4, 4}};
    editor.Polygon(box, 3);
    // Bit n - 1 stands for region n, so regions 1, 3 and 4 give 1 + 4 + 8 = 0b1101. The box covers
    // only columns 4 to 6 of the lower rows, so region 1 keeps the rest.
    EXPECT_EQ(editor.UsedRegions(), 0b1101u);
    Bitmap32 mask;
    editor.ToBitmap(mask);
    EXPECT_EQ(editor.Runs(), EncodeMask(mask));
    Bitmap32 decoded;
    EXPECT_EQ(DecodeMask(editor.Runs(), decoded), 0b1101u);
    EXPECT_EQ(decoded.Width(), 7);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 7; ++x) EXPECT_EQ(decoded.Pixel(x, y), mask.Pixel(x, y)) << x << ", " << y;
    }
    EXPECT_EQ(Rows(MaskEditor(decoded)), Rows(editor));
}

}  // namespace
}  // namespace calmora
