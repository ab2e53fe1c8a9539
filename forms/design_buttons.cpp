/*
 * Creates GlossButtons from a design. MakeDesignButton sets every property a new button starts
 * with, taking font, fore colour and style from ButtonDesign. MakeMainButton builds on that shared
 * setup and then overwrites both highlight colours with the main buttons' own.
 */
#include "forms/design_buttons.h"

#include "controls/gloss_button.h"
#include "forms/design.h"

namespace forms {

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
    // Both highlight colours start at 0 here; only MakeMainButton gives them other values, after
    // this returns.
    button->SetIconHighLiteColor(controls::Color(0));
    button->SetCaptionHighLiteColor(controls::Color(0));
    button->SetCaption(caption);
    return button;
}

controls::GlossButton* MakeMainButton(QWidget* parent, const QString& caption,
                                      const QRect& geometry, quint32 foreColor,
                                      quint32 captionHighLiteColor) {
    // Arial 8.25 with style 7 is the main buttons' design; the shared setup resets both highlight
    // colours, which the next two lines then replace.
    auto* button = MakeDesignButton(parent, caption, geometry,
                                    {DesignFont(QStringLiteral("Arial"), 8.25), foreColor, 7});
    button->SetIconHighLiteColor(controls::Color(0xC00000));
    button->SetCaptionHighLiteColor(controls::Color(captionHighLiteColor));
    return button;
}

}  // namespace forms
