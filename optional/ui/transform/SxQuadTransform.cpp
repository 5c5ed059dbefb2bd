#include "optional/ui/transform/SxQuadTransform.h"

#include <cmath>

namespace
{
    // Denominators this close to zero lie on the fold line of a crossed
    // quadrilateral, where the float cache cannot tell zero from rounding.
    constexpr double kFoldTolerance = 1e-6;
}

SxQuadTransform::SxQuadTransform()
{
    for (auto& c : corners)
        c = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
}

SxQuadTransform::SxQuadTransform (const StrokePoint& corner0, const StrokePoint& corner1, const StrokePoint& corner2,
                                  const StrokePoint& corner3)
    : corners { corner0, corner1, corner2, corner3 }
{
    SxQuadTransform::updateMapping();
}

void SxQuadTransform::updateMapping()
{
    origin = corners[0];
    const double dx = (double) corners[2].x - corners[0].x, dy = (double) corners[2].y - corners[0].y;
    const double length = std::sqrt (dx * dx + dy * dy);

    degenerate = ! (length > 0.0) || ! std::isfinite (length);
    if (degenerate)
    {
        ex = 1.0f;
        ey = 0.0f;
        invLength = shear = acrossScale = c1 = c2 = 0.0f;
        return;
    }
    ex = (float) (dx / length);
    ey = (float) (dy / length);
    invLength = (float) (1.0 / length);

    // Corners 1 and 3 in the frame of the edge from corner 0 to corner 2, in units of its length.
    const auto frame = [&] (const StrokePoint& p, double& along, double& across)
    {
        const double px = (double) p.x - origin.x, py = (double) p.y - origin.y;
        along = (px * ex + py * ey) / length;
        across = (py * ex - px * ey) / length;
    };
    double a1, b1, a3, b3;
    frame (corners[1], a1, b1);
    frame (corners[3], a3, b3);

    // Corner 1 or corner 3 on the line through corners 0 and 2: no height to map across.
    if (b1 == 0.0 || b3 == 0.0)
    {
        degenerate = true;
        shear = acrossScale = c1 = c2 = 0.0f;
        return;
    }
    const double b = b3 / b1, a = a3 - a1 * b;
    shear = (float) a1;
    acrossScale = (float) (1.0 / (length * b1));
    c1 = (float) ((a - 1.0) / b);
    c2 = (float) (b - 1.0);
}

StrokePoint SxQuadTransform::getCentre() const
{
    StrokePoint c = corners[0];
    c.x = (corners[0].x + corners[1].x + corners[2].x + corners[3].x) / 4.0f;
    c.y = (corners[0].y + corners[1].y + corners[2].y + corners[3].y) / 4.0f;
    return c;
}

StrokePoint SxQuadTransform::getCorner (int index) const
{
    if (index < 0 || index > 3)
        return { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    return corners[index];
}

void SxQuadTransform::setCorner (int index, const StrokePoint& point)
{
    if (index >= 0 && index <= 3)
        corners[index] = point;
}

void SxQuadTransform::unitToCanvas (float& u, float& v) const noexcept
{
    // A zero-sized unit space maps every point onto its origin side.
    const float s = width != 0.0f ? u / width : 0.0f, t = height != 0.0f ? v / height : 0.0f;
    const float lx = corners[0].x + (corners[1].x - corners[0].x) * t, ly = corners[0].y + (corners[1].y - corners[0].y) * t;
    const float rx = corners[2].x + (corners[3].x - corners[2].x) * t, ry = corners[2].y + (corners[3].y - corners[2].y) * t;
    u = lx + (rx - lx) * s;
    v = ly + (ry - ly) * s;
}

void SxQuadTransform::canvasToUnit (float& x, float& y) const noexcept
{
    if (degenerate)
    {
        x = y = 0.0f;
        return;
    }
    const double dx = (double) x - origin.x, dy = (double) y - origin.y;
    const double s = (dx * ex + dy * ey) * invLength;
    const double t = (dy * ex - dx * ey) * acrossScale;
    const double sShear = s - (double) shear * t;
    const double du = (double) c1 * t + 1.0, dv = (double) c2 * sShear + 1.0;
    if (std::abs (du) < kFoldTolerance || std::abs (dv) < kFoldTolerance)
    {
        // The fold line of a crossed quadrilateral: no finite unit point.
        x = y = 0.0f;
        return;
    }
    const double u = sShear / du * width, v = t / dv * height;
    if (! std::isfinite (u) || ! std::isfinite (v))
    {
        x = y = 0.0f;
        return;
    }
    x = (float) u;
    y = (float) v;
}

bool SxQuadTransform::boxContains (const StrokePoint& p) const noexcept
{
    return corners[0].x <= p.x && p.x <= corners[2].x && corners[0].y <= p.y && p.y <= corners[3].y;
}
