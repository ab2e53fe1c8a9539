/*
 * Builds the shell's custom controls in code. MakeDesignButton creates a GlossButton in run mode
 * and applies the font, fore colour and style carried by ButtonDesign. It then sets every other
 * colour and flag to fixed values and sets the caption last. MakeLocationPanel instead writes the
 * panel's values into a PropertyStore and hands the store to ReadProperties in one call, so the
 * panel loads them as it would a stored design.
 */
#include "shell/design_buttons.h"

#include "controls/frames.h"
#include "controls/gloss_button.h"
#include "controls/property_store.h"
#include "shell/design.h"

namespace shell {

controls::GlossButton* MakeDesignButton(QWidget* parent, const QString& caption,
                                        const QRect& geometry, const ButtonDesign& design) {
    auto* button = new controls::GlossButton(parent);
    button->InitProperties(controls::GlossButton::HostMode::Run);
    button->setGeometry(geometry);
    button->SetFont(design.font);
    button->SetForeColor(controls::Color(design.foreColor));
    button->SetStyle(design.style);
    button->SetColorScheme(0);
    button->SetBorderBrightness(0);
    button->SetColorButtonUp(controls::GlossButton::kDefaultUp);
    button->SetColorButtonDown(controls::GlossButton::kDefaultDown);
    button->SetColorButtonHover(controls::GlossButton::kDefaultHover);
    button->SetColorBright(controls::GlossButton::kDefaultBright);
    button->SetDisplayHand(false);
    button->SetChecked(false);
    button->SetIconHighLiteColor(controls::Color(0));
    button->SetCaptionHighLiteColor(controls::Color(0));
    button->SetCaption(caption);
    return button;
}

QWidget* MakeLocationPanel(QWidget* parent, const QRect& geometry) {
    auto* panel = new controls::vdFrames(parent);
    panel->setObjectName(QStringLiteral("vdFrames1"));
    panel->setGeometry(geometry);
    // The panel's stored design: what differs from a new panel.
    controls::PropertyStore design;
    design.Write(QStringLiteral("Caption"), QString());
    design.Write(QStringLiteral("TextBoxHeight"), 100);
    design.Write(QStringLiteral("ColorFrom"), controls::Color(0));
    design.Write(QStringLiteral("ColorTo"), controls::Color(0));
    design.Write(QStringLiteral("Font"), DesignFont(QStringLiteral("MS Sans Serif"), 8.25));
    // The panel sees none of the written values until this call reads the store, so every value
    // must be written before it.
    panel->ReadProperties(design);
    return panel;
}

}  // namespace shell
