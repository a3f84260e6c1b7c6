#pragma once
// A 3-D point or vector of the model shape (single precision).

struct Point3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Point3() = default;
    constexpr Point3(float px, float py, float pz) : x(px), y(py), z(pz) {}

    constexpr Point3 operator+(Point3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Point3 operator-(Point3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Point3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Point3 &) const = default;
};
