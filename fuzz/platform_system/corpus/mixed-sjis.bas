Sub A()
“ú–{Œê
 € ışÿEnd Sub