// The scale of a sign's thumbnail and preview.
#pragma once

// The larger extent becomes 65 pixels; equal extents, or both below 1, get the fixed 13/90.
double ThumbnailZoom(double Width, double Height);
