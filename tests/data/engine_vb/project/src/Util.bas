Attribute VB_Name = "Util"
' ã§í ä÷êî
Function Twice(x)
    Twice = x * 2
End Function
