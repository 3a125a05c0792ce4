\ A small diet problem: cheapest mix of two foods meeting two nutrient needs
Minimize
 cost: 0.6 bread + 0.35 milk
Subject To
 protein: 4 bread + 8 milk >= 32
 energy: 10 bread + 5 milk >= 50
 volume: bread + milk <= 12
End
