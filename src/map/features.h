// What the map shows: the feature switches and their filter on map
// segments, the FEATURES menu, the outlines of all listed maps (border mode
// and hierarchy fill), and the MAPcmds commands Altmap, Brdrs, Features,
// Hrchry, Lock and Overlay.
#pragma once

namespace zolt::map {

// The class test of a segment colour: shown is false for roads (4, 7, 12)
// with Roads off, water (3) with Water off and borders (6) with Borders off;
// colours above 8 are dimmed by 8 while Dim or border mode is on.
void FeatureFilter(int& colour, bool& shown);

// The FEATURES menu; returns the redraw code: 0 nothing, 1 redraw the map,
// 2 plot the stations over the picture, 3 write the slot labels over it.
int FeaturesMenu();
// MAPcmds F: the menu, then what its code asks for.
void FeaturesCommand();

// The "Features OFF" line of the redraw.
void ShowFeaturesOff();

// Map centre marks and, in border mode, the outlines of all listed maps.
void DrawBorders();

// ---- MAPcmds ----
void AltMapCommand();
void BordersCommand();
void HierarchyCommand();
void LockCommand();
void OverlayCommand();

// F3 / F4: halve the border threshold and draw the borders again / double
// it and redraw the map.
void SmallerBorders();
void LargerBorders();

// Border mode and hierarchy fill off (Space, or leaving the map screen).
void CancelBorderMode();

}  // namespace zolt::map
