// Douglas-Peucker line simplification on integer pixel points, shared by the editor and the tracer.
#pragma once

#include <cstdint>
#include <vector>

#include "Types.h"

// The indices of the points that the simplification keeps, in input order (empty below two points).
std::vector<std::int32_t> DouglasPeuckerIndices(const std::vector<TPoint>& Points, double Tolerance);

// The kept points themselves, in input order.
std::vector<TPoint> DouglasPeucker(const std::vector<TPoint>& Points, double Tolerance);
