#pragma once

#include <QString>
#include <functional>

namespace platform {
class TableViewCell;
class TextField;
class TextFieldDelegate;
class View;
class ViewController;
} // namespace platform

// A themed value-style cell (title left, detail right) that cannot be selected.
platform::TableViewCell *makePersonalValueCell(const QString &reuseIdentifier);

// The one-line text field of the lend and add-watched rows, framed inside a cell's content view
// (fitPersonalTextFields keeps it so); with `addressBook` set, an always-shown contacts button at its right end.
platform::TextField *makePersonalNameTextField(platform::View *contentView, double rowHeight, platform::TextFieldDelegate *delegate,
                                               const QString &placeholder, const std::function<void()> &addressBook = {});

// Frames the cell's text fields to its content view; the screens call it whenever the table has
// laid cells out.
void fitPersonalTextFields(platform::TableViewCell *cell);

// Asks for the contacts and lets the user pick one; the contact's name reaches `setName`. A
// refusal is told by an alert and a console line; the name can still be typed.
void pickContactName(platform::ViewController *screen, const std::function<void(const QString &name)> &setName);
