#pragma once
// The fuzz targets this program holds, by name.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

struct ReplayTarget {
    std::string_view name;
    int (*run)(const std::uint8_t* data, std::size_t size);
};

const std::vector<ReplayTarget>& ReplayTargets();
