/*
 * Holds the decisions and texts of server administration as free functions: update status and
 * buttons, history upkeep, backups, password change and the body that saves a user. Each result
 * depends on the arguments alone; the current time and the locale are passed in, not read here.
 * Missing JSON values fall back to empty text, 0 or a given default, so the functions return
 * something to show instead of raising an error.
 */
#include "RegrasAdministracao.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>

namespace kr {

QString rotuloSituacaoAtualizacao(const QString& status)
{
    static const QList<QPair<const char*, const char*>> rotulos{
        {"AGENDADA", "Agendada"},
        {"PRONTA", "Pronta para aplicar"},
        {"BAIXANDO", "Baixando"},
        {"APLICANDO", "Aplicando"},
        {"FALHOU", "Falhou"},
        {"CONCLUIDA", "Concluída"},
        {"REVERTIDA", "Revertida (voltou à anterior)"},
        {"CANCELADA", "Cancelada"},
    };
    // A status outside the table comes back unchanged, so a code the table lacks is still visible
    // to the operator.
    for (const auto& [codigo, rotulo] : rotulos)
        if (status == QLatin1String(codigo))
            return QString::fromUtf8(rotulo);
    return status;
}

QString rotuloOrigemAtualizacao(const QString& origem)
{
    if (origem == QLatin1String("AUTOMATICA"))
        return QStringLiteral("Automática");
    if (origem == QLatin1String("MANUAL"))
        return QStringLiteral("Manual");
    return origem;
}

QTime lerHoraDaJanela(const QJsonValue& valor, const QTime& padrao)
{
    const QString texto = valor.toString();
    // The format must match the whole text, so "02:30:00" fails "HH:mm" and needs the second try.
    // A value that is not a string becomes empty text, fails both and yields padrao.
    QTime t = QTime::fromString(texto, QStringLiteral("HH:mm"));
    if (!t.isValid())
        t = QTime::fromString(texto, QStringLiteral("HH:mm:ss"));
    return t.isValid() ? t : padrao;
}

QString juntarEtapaMensagem(const QString& etapa, const QString& mensagem)
{
    QStringList partes;
    if (!etapa.isEmpty())
        partes << etapa;
    if (!mensagem.isEmpty())
        partes << mensagem;
    return partes.join(QStringLiteral(" · "));
}

QString textoMudancas(const QJsonValue& mudancas)
{
    QStringList linhas;
    const QJsonArray lista = mudancas.toArray();
    for (const QJsonValue& v : lista) {
        // Blank notes and elements that are not strings both end up empty here and get no bullet.
        const QString nota = v.toString().trimmed();
        if (!nota.isEmpty())
            linhas << QString(QChar(0x2022)) + QLatin1Char(' ') + nota;
    }
    return linhas.isEmpty() ? QStringLiteral("—") : linhas.join(QLatin1Char('\n'));
}

BotoesAtualizacao regraBotoesAtualizacao(bool migracaoPendente, bool falhaAoCarregar, const QString& versaoDisponivel,
                                         int andamentoCodigo, const QString& andamentoStatus)
{
    BotoesAtualizacao b;
    // While a migration is pending or loading has failed, the untouched struct is returned, with
    // the four buttons off.
    if (migracaoPendente || falhaAoCarregar)
        return b;
    b.salvar = true;
    b.verificar = true;
    // Applying needs an available version and nothing in progress (andamentoCodigo 0). Cancelling
    // needs the opposite, an update in progress, and only while it is still AGENDADA; the two are
    // never on together.
    b.aplicar = !versaoDisponivel.isEmpty() && andamentoCodigo == 0;
    b.cancelar = andamentoCodigo > 0 && andamentoStatus == QLatin1String("AGENDADA");
    return b;
}

// An unreadable or empty time counts as not late, so the warning appears only on a known delay.
bool agregacaoAtrasada(const QString& concluidaAte, const QDateTime& agoraUtc)
{
    QDateTime h = QDateTime::fromString(concluidaAte, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!h.isValid())
        return false;
    // The text carries no zone and is parsed as local time. This relabels the same clock reading
    // as UTC without shifting it; without it the comparison would be off by the machine's offset.
    h.setTimeSpec(Qt::UTC);
    // The tolerance is 7200 s, two hours: at 12:00:00 UTC, 09:59:59 is late and 10:00:00 is not.
    return h < agoraUtc.toUTC().addSecs(-7200);
}

QString resumoDoHistorico(const QJsonObject& r, bool expurgoLigado, const QLocale& local)
{
    QString s = QStringLiteral("Histórico: %1 linhas em %2 MB. ")
                    .arg(local.toString(qint64(r.value(QLatin1String("total_linhas")).toDouble())),
                         local.toString(r.value(QLatin1String("total_mb")).toDouble(), 'f', 1));
    const QJsonArray tabelas = r.value(QLatin1String("tabelas")).toArray();
    for (const QJsonValue& v : tabelas) {
        const QJsonObject t = v.toObject();
        if (t.value(QLatin1String("tabela")).toString() != QLatin1String("HISTORICO_METRICA"))
            continue;
        const QString desde = t.value(QLatin1String("mais_antigo")).toString();
        if (!desde.isEmpty())
            s += QStringLiteral("Detalhado desde %1 UTC. ").arg(desde);
        // Only the first HISTORICO_METRICA entry counts, even if its "mais_antigo" is empty and
        // adds no text.
        break;
    }
    const QJsonValue ultima = r.value(QLatin1String("ultima"));
    if (ultima.isObject()) {
        const QJsonObject u = ultima.toObject();
        s += QStringLiteral(
                 "Última manutenção em %1 UTC (%2 ms): %3 hora(s) e %4 dia(s) resumidos, %5 linha(s) apagada(s).")
                 .arg(u.value(QLatin1String("iniciado_em")).toString(),
                      local.toString(qint64(u.value(QLatin1String("duracao_ms")).toDouble())),
                      QString::number(u.value(QLatin1String("horas_agregadas")).toInt()),
                      QString::number(u.value(QLatin1String("dias_agregados")).toInt()),
                      local.toString(qint64(u.value(QLatin1String("linhas_apagadas")).toDouble())));
        // The default is true, so a run without a "sucesso" field is not reported as failed.
        if (!u.value(QLatin1String("sucesso")).toBool(true))
            s += QStringLiteral(" FALHOU: %1").arg(u.value(QLatin1String("erro")).toString());
    } else {
        s += QStringLiteral("A manutenção ainda não rodou.");
    }
    if (!expurgoLigado)
        s += QStringLiteral(
            "  ⚠ A limpeza automática está DESLIGADA: o histórico detalhado não é apagado e o banco cresce sem "
            "limite.");
    return s;
}

QStringList notasDoHistorico(const QJsonObject& r, const QDateTime& agoraUtc)
{
    QStringList notas;
    if (!r.value(QLatin1String("tabelas")).toArray().isEmpty())
        notas << QStringLiteral(
            "“Guarda desde” é o registro mais antigo de cada tabela, em UTC — é o efeito real dos prazos "
            "acima. A contagem de linhas é a estimativa do próprio banco (contar linha por linha em tabelas "
            "de milhões de registros deixaria esta tela lenta).");
    const QString h = r.value(QLatin1String("progresso")).toObject().value(QLatin1String("METRICA_HORA")).toString();
    if (!h.isEmpty()) {
        // The note is rich text, so the server's time is escaped before it goes in. The raw h goes
        // to agregacaoAtrasada, which has to parse it.
        QString nota = QStringLiteral("Agregação concluída até %1 UTC.").arg(h.toHtmlEscaped());
        if (agregacaoAtrasada(h, agoraUtc))
            nota += QLatin1Char(' ')
                + QStringLiteral(
                        "<b>A agregação está atrasada</b> — enquanto ela não alcançar, o expurgo não apaga nada (é "
                        "a trava de segurança).");
        notas << nota;
    }
    return notas;
}

// The unit is chosen before rounding: 1572864 gives 1.5 MB in the locale's format, while 1048575
// stays in KB and rounds to 1024.
QString textoTamanhoBackup(double b, const QLocale& local)
{
    if (b >= 1073741824.0)
        return QStringLiteral("%1 GB").arg(local.toString(b / 1073741824.0, 'f', 1));
    if (b >= 1048576.0)
        return QStringLiteral("%1 MB").arg(local.toString(b / 1048576.0, 'f', 1));
    if (b >= 1024.0)
        return QStringLiteral("%1 KB").arg(local.toString(b / 1024.0, 'f', 0));
    return QStringLiteral("%1 B").arg(qint64(b)); // sem separador de milhar: "1000 B"
}

// Prefers the "gerado_em" text and only rewrites its marks, so "T03:04:05Z" ends as " 03:04:05
// UTC". Otherwise it formats "modificado_em", taken as epoch seconds, in UTC; when that is missing
// or not above 0 the result is empty.
QString textoDataBackup(const QJsonObject& backup)
{
    QString gerado = backup.value(QLatin1String("gerado_em")).toString();
    if (!gerado.isEmpty()) {
        gerado.replace(QLatin1Char('T'), QLatin1Char(' '));
        gerado.replace(QLatin1String("Z"), QLatin1String(" UTC"));
        return gerado;
    }
    const double modificado = backup.value(QLatin1String("modificado_em")).toDouble();
    if (modificado > 0)
        return QDateTime::fromSecsSinceEpoch(qint64(modificado), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm"))
            + QLatin1String(" UTC");
    return {};
}

QString megabytesComPonto(double bytes)
{
    // QString::number ignores the locale, unlike textoTamanhoBackup: 1572864 gives "1.5" with a
    // point in any language.
    return QString::number(bytes / 1048576.0, 'f', 1);
}

QString nomeArquivoProposto(const QString& nomeDoServidor)
{
    QString nome = nomeDoServidor;
    // Backslashes become slashes first so that one cut handles both path styles: "pasta\a.KRM" and
    // "pasta/a.KRM" both give "a.KRM". A name ending in a slash leaves nothing, and "." and ".."
    // name folders, so these take the fixed name.
    nome.replace(QLatin1Char('\\'), QLatin1Char('/'));
    nome = nome.section(QLatin1Char('/'), -1);
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return QStringLiteral("backup.KRM");
    return nome;
}

// Looks for the most detailed reason first: the non-empty "erros" joined by spaces, then
// "mensagem", then "erro", then a fixed text. The result is never empty.
QString motivoSemOk(const QJsonObject& resposta)
{
    QStringList erros;
    const QJsonArray lista = resposta.value(QLatin1String("erros")).toArray();
    for (const QJsonValue& e : lista)
        if (!e.toString().isEmpty())
            erros << e.toString();
    if (!erros.isEmpty())
        return erros.join(QLatin1Char(' '));
    for (const char* chave : {"mensagem", "erro"}) {
        const QString texto = resposta.value(QLatin1String(chave)).toString();
        if (!texto.isEmpty())
            return texto;
    }
    return QStringLiteral("resposta sem ok");
}

// Checks run in order and the first failure is the one reported. The length counts UTF-16 units,
// so a character outside the basic plane counts as two of the 8.
QString conferirTrocaDeSenha(const QString& atual, const QString& nova, const QString& confirma)
{
    if (atual.isEmpty() || nova.isEmpty())
        return QStringLiteral("Informe a senha atual e a nova.");
    if (nova.size() < 8)
        return QStringLiteral("A nova senha precisa de pelo menos 8 caracteres.");
    if (confirma != nova)
        return QStringLiteral("A confirmação não confere com a nova senha.");
    return {};
}

QJsonObject corpoDoUsuario(const QJsonObject& valores, int codigo, bool comCamposIa, const QStringList& perfisSemIa)
{
    QJsonObject corpo = valores;
    // The code is added only when positive; with 0 the form's values go without one being
    // inserted.
    if (codigo > 0)
        corpo.insert(QStringLiteral("codigo"), codigo);
    if (!comCamposIa)
        return corpo;
    const auto semContaPropria = [&corpo] {
        for (const char* chave : {"quimel_usuario", "quimel_senha", "quimel_modelo"})
            corpo.remove(QLatin1String(chave));
    };
    // A profile listed in perfisSemIa overrides the form: access is forced to SEM_ACESSO and the
    // own-account fields are removed. Other profiles keep those fields only with CONTA_PROPRIA, so
    // leftovers from a previous choice are not sent.
    if (perfisSemIa.contains(valores.value(QLatin1String("permissao")).toString())) {
        corpo.insert(QStringLiteral("acesso_ia"), QStringLiteral("SEM_ACESSO"));
        semContaPropria();
    } else if (valores.value(QLatin1String("acesso_ia")).toString() != QLatin1String("CONTA_PROPRIA")) {
        semContaPropria();
    }
    return corpo;
}

} // namespace kr
