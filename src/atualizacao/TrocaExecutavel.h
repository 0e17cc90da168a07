#pragma once

#include <QFile>
#include <QString>

namespace kr {

// Pasta ".app" mais próxima que contém o executável; vazio quando não há.
QString pacoteDoAplicativo(const QString& executavel);

// As permissões do executável atual mais 0755, para o programa novo.
QFile::Permissions permissoesDeExecutavel(const QString& executavel);

// Texto de "atualizar.cmd": espera o processo `pid` sumir, troca o .exe e abre o novo.
// Vazio, com `erro` preenchido, quando um caminho tem aspas ou quebra de linha.
QString montarRoteiroWindows(qint64 pid, const QString& novo, const QString& executavel, QString* erro);

} // namespace kr
