#pragma once

#include <cstdint>

// The store a run works on: set by the data store at logon.
enum TDataStoreMode : std::uint32_t {
    StoreNone = 0,
    StoreInterBase = 1,
    StoreMySQL = 2,
    StoreBlackfish = 3,
    StoreDemonstration = 4,
    StoreConvertInterBase = 5,
    StoreConvertMySQL = 6,
    StoreConvertBlackfish = 7,
};

extern std::uint32_t DataStoreMode;
