#pragma once
// Masks, patterns and markers of a drawing by SVG's rules that refer to themselves: through a
// mask, a fill or stroke pattern or a marker of their content, or a pattern through its href
// chain, directly or by way of others. The engine does not follow the reference that would
// draw such an element inside itself; the page reports each one when it is read.
class CSvgHandler;

void ReportReferenceLoops(CSvgHandler &page);
