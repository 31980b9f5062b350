// SPDX-FileCopyrightText: The Chiffrelune developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "window/help_texts.h"

#include "common/version.h"

#include <array>

// Looks a help text up by its place in a fixed table and decodes it from UTF-8, which the accents
// need. The place is the only link between a text and its label, so a text put in or taken out
// moves all that follow.
QString helpText(int index)
{
    // Neighbouring literals with no comma between them are one entry, as where a long text is
    // split over two lines. A comma forgotten between two texts still compiles: it joins them,
    // moves the later ones down by one and leaves the last entry null.
    static const std::array<const char *, 20> texts = {
        "Chiffrelune. Version : " CHIFFRELUNE_VERSION_SHORT,
        "Ce programme se veut amusant : il aide les enfants à se familiariser avec les tables de multiplication.",
        "L'enfant peut apprendre petit à petit : on choisit les tables à réviser dans deux cases.",
        "Dans cet exemple, on ne révise pas la table de 9,",
        "ni les tables en dessous de 6. L'option ci-contre",
        "évite aussi les 7x1, 5x0 ou 8x10, pour corser un peu le jeu.",
        "Cette option aide à apprendre : à la moitié du temps, les valeurs possibles des deux tables s'affichent en "
        "deux couleurs.",
        "La bonne réponse est toujours là.",
        "On choisit le nombre de bonnes réponses pour gagner, de 10 à 50 (50, c'est très long : une punition !). Si "
        "une réponse n'est pas trouvée à temps",
        "ou si elle est fausse, les bonnes réponses baissent de dix points : attention à ne pas décourager le jeune "
        "élève.",
        "Pour que l'ordinateur ne serve à rien d'autre tant que le but n'est pas atteint, on ne peut ni quitter le "
        "programme, ni le cacher sous une autre fenêtre,",
        "ni le réduire. Il existe une issue, que l'auteur préfère ne pas ébruiter ; la voici en anglais :",
        "hold the Shift key (MAJ) while clicking on the right",
        "red vertical progress bar,",
        "et le bouton « Quitter » réapparaît : on peut alors passer à un autre programme.",
        "Pour lancer une partie, appuyer ici :",
        "puis cliquer sur le nombre qui est le résultat de la multiplication demandée.",
        "Ce programme est gratuit : on peut le donner librement.",
        "Le même bouton arrête le compte à rebours, pour faire baisser la pression ; on peut aussi raccourcir le "
        "temps, pour les très bons élèves.",
        "On peut même supprimer le compte à rebours en choisissant « No Stress ».",
    };
    // The range is tested while the index is signed, since -1 cast to size_t would be huge. 19
    // gives the last text; -1 and 20 give a null string.
    return index >= 0 && index < int(texts.size()) ? QString::fromUtf8(texts[size_t(index)]) : QString();
}
