#!/usr/bin/env python3
"""Writes the walking soak's driver script (docs/performance.md): from a fresh data directory
the consent, then WALKS times the same walk through every scene: the home scene, the back
key's exit dialog and its app wall, the map, each story scene with one action, the trophy
shelf and back home, the map's rating prompt answered whenever it asks (on the third and sixth
visit of each walk: a walk visits the map six times).

    tools/soak/walk.py WALKS OUT.txt
"""
import sys

PRELUDE = """# The walking soak, written by tools/soak/walk.py: consent, then the walk again and again.
wait 0.6
tap @di/agree
wait 0.4
tap @btn_ok
until scene 2 4
until missing ~LoadingView 3
wait 0.5
"""

# The map again, from a scene's map or next button.
TO_MAP = """until scene 3 2
until missing ~LoadingView 3
wait 0.3
"""

WALK = """# walk {n}
back
until exists tuichu_view 2
wait 1
tap @more_apps
until exists app_view 2
wait 2
tap @app_view/*/close
until missing app_view 2
tap @tuichu_view/*/close
until missing tuichu_view 2
wait 0.3
tap @home_view/*/start
""" + TO_MAP + """tap @map_view/*/step#1
until scene 4 2
until missing ~LoadingView 3
until visible ~OpenDoorView/*/mofabang 4
wait 0.6
tap 270,700
wait 0.3
tap @mainbtn_map
""" + TO_MAP + """tap @map_view/*/step#2
until scene 5 2
until missing ~LoadingView 3
until exists click_head 3
tap @~TakeToothView/*/chuang/beizi2
wait 1
tap @mainbtn_map
""" + TO_MAP + """expect exists pingfen_view
tap @pingfen_view/*/bg/quxiao
until missing pingfen_view 1
tap @map_view/*/step#3
until scene 6 2
until missing ~LoadingView 3
wait 2
tap @tool1/hezi
wait 0.7
tap @~TableViewCell/#2
wait 0.7
tap @mainbtn_map
""" + TO_MAP + """tap @map_view/*/step#4
until scene 7 2
until missing ~LoadingView 3
tap @tool1/toufa
until visible ~DressUpListView 1
wait 0.6
tap @~DressUpListView/list/quyu/*/*/*/#{hair}
wait 0.7
tap @mainbtn_map
""" + TO_MAP + """tap @map_view/*/step#5
until scene 8 2
until missing ~LoadingView 3
until exists cai_view 3
wait 1
tap @cai_view/*/bg/btn_close
until missing cai_view 1
tap @~ShowView/4/girl
wait 1
tap @mainbtn_map
""" + TO_MAP + """expect exists pingfen_view
tap @pingfen_view/*/bg/close
until missing pingfen_view 1
tap @map_view/*/jiangbei
until scene 9 2
until missing ~LoadingView 3
wait 0.5
tap @mainbtn_set_on
wait 0.5
tap @mainbtn_home
until scene 2 2
until missing ~LoadingView 3
wait 0.5
"""


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    walks = int(sys.argv[1])
    with open(sys.argv[2], "w") as out:
        out.write(PRELUDE)
        for n in range(1, walks + 1):
            # Another hair each time, so the dress-up changes something on every walk.
            out.write(WALK.format(n=n, hair=1 + n % 5))


if __name__ == "__main__":
    main()
