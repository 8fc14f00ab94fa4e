import QtQuick

// A list that keeps no current row. A ListView otherwise makes its first row
// current and glides an unseen highlight after that row at 400 px a second
// whenever rows move before it; the glide can stay running at its goal and
// asks for a frame 60 times a second for as long as the list lives (a
// library's footer row after a cleared search, a toolbar's buttons coming
// back from its menu). The keyboard goes by focus, never by a current row;
// a list that steps a current row with the arrow keys stays a ListView.
ListView {
    currentIndex: -1
    highlightFollowsCurrentItem: false
}
