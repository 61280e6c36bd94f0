#pragma once
// TfmFitTarget: the settings of EQ > Fit to Target for one output - the range, the target (flat
// at the measurement's mean level, or a target file) and its tilt, the limits of each band's gain
// and the bands that stay as they are. Changes of the range, target and tilt are reported as
// they are made, so the plot can show the target being set; Fit asks for the fit.

#include <QDialog>
#include <array>

#include "dsp/output_measurements.h"

class QAbstractButton;
class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace orv {

class TfmFitTarget : public QDialog {
    Q_OBJECT
  public:
    explicit TfmFitTarget(QWidget* parent = nullptr);

    // Shows the settings of output `out` (0..5) without reporting them as changes.
    void setSettings(int out, const FitSettings& s, const QString& targetName);
    FitSettings settings() const;
    int output() const { return out_; }
    // The name of the target file shown ("" with none).
    void setTargetName(const QString& name);

    QDoubleSpinBox* lowBox() const { return low_; }
    QDoubleSpinBox* highBox() const { return high_; }
    QDoubleSpinBox* tiltBox() const { return tilt_; }
    QDoubleSpinBox* boostBox() const { return boost_; }
    QDoubleSpinBox* cutBox() const { return cut_; }
    QRadioButton* flatButton() const { return flat_; }
    QRadioButton* fileButton() const { return file_; }
    QPushButton* chooseButton() const { return choose_; }
    QCheckBox* lockBox(int band) const { return locks_[std::size_t(band)]; }
    QPushButton* fitButton() const { return fit_; }

  Q_SIGNALS:
    // The range, target kind or tilt changed.
    void changed();
    // The user asks for a target file.
    void targetFileAsked();
    void fitAsked();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showTexts();

    int out_ = 0;
    QDoubleSpinBox *low_, *high_, *tilt_, *boost_, *cut_;
    QRadioButton *flat_, *file_;
    QPushButton* choose_;
    QLabel* targetName_;
    QLabel *rangeLabel_, *tiltLabel_, *boostLabel_, *cutLabel_, *lockLabel_;
    std::array<QCheckBox*, 7> locks_{};
    QPushButton *fit_, *cancel_;
    bool quiet_ = false;
};

}  // namespace orv
