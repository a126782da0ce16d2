#pragma once

#include <QStringList>
#include <initializer_list>

namespace pavilo::data {
class Field;
} // namespace pavilo::data

namespace pavilo::widgets {
class DBEdit;
} // namespace pavilo::widgets

// The widest texts a money field can show: the two ends of the range every stored amount lies
// in, in the field's display format ("-99999999999.99" and "99999999999.99").
QStringList WidestAmountTexts(const pavilo::data::Field& field);

// Makes the boxes over money fields one width, at least `designWidth`, in which every amount
// their fields can hold shows whole; returns that width.
int FitAmountBoxes(std::initializer_list<pavilo::widgets::DBEdit*> boxes, int designWidth);

// The width a box needs to show the widest text its picture mask takes; at least `designWidth`.
int MaskedBoxWidth(const pavilo::widgets::DBEdit& box, const QString& mask, int designWidth);
