#pragma once

#include "demo/DemoShow.h"

#include <QStringList>

// The section keys of the extra fields and a way to store one owner's values for every
// field its section defines, as the entry screens store them: one row per defined field,
// the value blank (null) where nothing was typed.
namespace DemoData {

inline constexpr const char* SectionBusiness = "UserBusiness";
inline constexpr const char* SectionCustomer = "UserCustomer";
inline constexpr const char* SectionCustomerName = "UserCustomerName";
inline constexpr const char* SectionCustomerRegister = "UserCustomerRegister";
inline constexpr const char* SectionCustomerBid = "UserCustomerBid";
inline constexpr const char* SectionVendor = "UserVendor";
inline constexpr const char* SectionVendorExpense = "UserVendorExpense";
inline constexpr const char* SectionVendorItem = "UserVendorItem";

// The field names of a section in their sequence order.
QStringList sectionFields(const Show& show, const char* section);

// Adds to `table` one row per field of `section`: the owner's key fields, `idField` := the
// field name and `valueField` := the value found in `values` (null when absent).
void addUserRows(Show& show, const char* table, const char* section, const Row& ownerKeys,
                 const char* idField, const char* valueField, const QVariantMap& values);

} // namespace DemoData
