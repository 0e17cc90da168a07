#include "EstiloDialogo.h"

#include "widgets/Tema.h"

namespace kr {

QString montarEstiloDialogo(const Tema& tema)
{
    return QStringLiteral("QDialog { background: %1; } QLabel { color: %2; }"
                          "QPlainTextEdit { background: %3; color: %2; border: 1px solid %4;  border-radius: 6px; "
                          "padding: 3px 6px; }"
                          "QPushButton { background: %3; color: %2; border: 1px solid %4;  border-radius: 6px; "
                          "padding: 5px 12px; }"
                          "QCheckBox { color: %2; }")
        .arg(tema.fundo.name(), tema.texto.name(), tema.superficie.name(), tema.borda.name());
}

} // namespace kr
