#pragma once
// The axes and margins every owner of a compression curve graph gives it before setOwner: both
// axes -120 … 40 dB shown, -120 … 20 allowed, 7 grid lines; x linear with its labels above the
// graph, no minor lines and unabbreviated values; units "dB" (y) and " dB" (x) from the table
// "CustomTesselView"; margins top 17, bottom 12, left 40.

class SNCompressionView;

void configureCompressionGraphAxes(SNCompressionView* graph);
